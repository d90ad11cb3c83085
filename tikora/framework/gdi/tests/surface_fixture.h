#pragma once
// A tiny black surface with a context on it, and a check that the context
// and everything it created are gone afterwards.

#include <gtest/gtest.h>

#include <vector>

#include "framework/gdi/gdi.h"

namespace fw::testing {

class SurfaceTest : public ::testing::Test {
  protected:
    explicit SurfaceTest(int width = 16, int height = 16) : surface(width, height) {}
    void SetUp() override {
        start = LiveGdiCounts();
        dc = CreateSurfaceDC(surface);
    }
    void TearDown() override {
        DeleteDC(dc);
        EXPECT_EQ(LiveGdiCounts(), start);
    }

    // Coordinates of every pixel that is not black.
    std::vector<POINT> Lit() const {
        std::vector<POINT> lit;
        for (int y = 0; y < surface.Height(); ++y)
            for (int x = 0; x < surface.Width(); ++x)
                if (surface.Pixel(x, y) != 0) lit.push_back({x, y});
        return lit;
    }

    void Line(int width, COLORREF colour, POINT from, POINT to) {
        HPEN pen = CreatePen(PS_SOLID, width, colour);
        HPEN old = SelectObject(dc, pen);
        MoveTo(dc, from.x, from.y);
        LineTo(dc, to.x, to.y);
        SelectObject(dc, old);
        DeleteObject(pen);
    }

    Surface surface;
    HDC dc = nullptr;
    GdiCounts start;
};

}  // namespace fw::testing
