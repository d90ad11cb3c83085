/*
 * Checks how handles to pens, fonts, bitmaps and contexts live: they are created, selected, put
 * back and deleted, and the live counts must end where they began. An object cannot be deleted
 * while a context holds it, so the tests put the old one back or delete the context first. Tests
 * on the fixture have their counts compared at teardown, so a handle left behind fails them. The
 * last tests turn to the surface: its dirty rectangle, its resize, and two contexts drawing on it.
 */
#include <gtest/gtest.h>

#include "framework/gdi/gdi.h"
#include "surface_fixture.h"

namespace fw {
namespace {

using testing::SurfaceTest;

TEST(GdiObjects, CountsReturnToStartAfterCreateSelectDelete) {
    const GdiCounts start = LiveGdiCounts();
    Surface surface(8, 8);
    HDC dc = CreateSurfaceDC(surface);
    HDC memory = CreateCompatibleDC(dc);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    LOGFONT lf;
    lf.lfHeight = 12;
    HFONT font = CreateFontIndirect(lf);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 4);
    // Only objects made here count: the defaults a new context already holds add nothing to pens,
    // fonts or bitmaps.
    EXPECT_EQ(LiveGdiCounts(), (GdiCounts{start.Pens + 1, start.Fonts + 1, start.Bitmaps + 1,
                                          start.DeviceContexts + 2}));

    HPEN old_pen = SelectObject(dc, pen);
    HFONT old_font = SelectObject(dc, font);
    HBITMAP old_bitmap = SelectObject(memory, bitmap);
    ASSERT_NE(old_pen, nullptr);
    ASSERT_NE(old_font, nullptr);
    ASSERT_NE(old_bitmap, nullptr);
    // Selecting the old object back returns ours and also releases it, which the deletions below
    // depend on.
    EXPECT_EQ(SelectObject(dc, old_pen), pen);
    EXPECT_EQ(SelectObject(dc, old_font), font);
    EXPECT_EQ(SelectObject(memory, old_bitmap), bitmap);

    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(LiveGdiCounts(), start);
}

TEST_F(SurfaceTest, DeletingASelectedObjectFailsAndKeepsIt) {
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
    HPEN old = SelectObject(dc, pen);
    EXPECT_FALSE(DeleteObject(pen));
    MoveTo(dc, 0, 0);
    EXPECT_TRUE(LineTo(dc, 3, 0));  // the pen still works
    EXPECT_EQ(surface.Pixel(2, 0), RGB(255, 255, 255));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(SurfaceTest, StaleAndDoubleDeletedHandlesAreRefused) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    // A successful selection returns the previous pen, so null here means the dead handle was
    // refused.
    EXPECT_EQ(SelectObject(dc, pen), nullptr);
    HDC memory = CreateCompatibleDC(dc);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteDC(memory));
    EXPECT_FALSE(LineTo(memory, 1, 1));
}

TEST_F(SurfaceTest, DeletingAContextFreesWhatWasSelectedInIt) {
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    SelectObject(memory, bitmap);
    SelectObject(memory, pen);
    EXPECT_FALSE(DeleteObject(bitmap));
    // Both are still selected when the context goes. It lets go of them without deleting them, or
    // the two calls below would return false.
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST_F(SurfaceTest, BitmapsGoIntoOneMemoryContextOnly) {
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 2, 2);
    EXPECT_EQ(SelectObject(dc, bitmap), nullptr);  // a window context has no bitmap slot
    HDC first = CreateCompatibleDC(dc);
    HDC second = CreateCompatibleDC(dc);
    HBITMAP old = SelectObject(first, bitmap);
    EXPECT_NE(old, nullptr);
    // The first context still holds the bitmap, so the second is refused.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    SelectObject(first, old);
    DeleteDC(first);
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST_F(SurfaceTest, SelectGuardPutsThePreviousPenBack) {
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    {
        // The guard's destructor at the closing brace reselects the old pen; until then this pen
        // is in use and cannot be deleted.
        SelectGuard guard(dc, pen);
        EXPECT_FALSE(DeleteObject(pen));
    }
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(GdiObjects, BadRequestsGiveNullHandles) {
    EXPECT_EQ(CreatePen(2 /* dashed */, 1, 0), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 40000, 40000), nullptr);
    EXPECT_EQ(CreateDC("Printer", nullptr, nullptr, nullptr), nullptr);
    EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), nullptr);
}

TEST(GdiObjects, DisplayNumColorsFollowsTheTestHook) {
    HDC info = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    ASSERT_NE(info, nullptr);
    EXPECT_GE(GetDeviceCaps(info, NUMCOLORS), 3);
    // The context already exists, so the number must be looked up on each query and not fixed at
    // creation.
    SetDisplayNumColors(2);
    EXPECT_EQ(GetDeviceCaps(info, NUMCOLORS), 2);
    // Zero takes the override away; left at 2, it would carry over into later tests.
    SetDisplayNumColors(0);
    EXPECT_GE(GetDeviceCaps(info, NUMCOLORS), 3);
    EXPECT_EQ(GetNearestColor(info, RGB(0, 0, 128)), RGB(0, 0, 128));
    EXPECT_FALSE(LineTo(info, 3, 3));  // an information context draws nothing
    DeleteDC(info);
}

TEST(SurfaceDirty, CollectsWhatWasDrawnAndEmptiesOnTake) {
    Surface surface(20, 10);
    surface.TakeDirtyRect();
    EXPECT_TRUE(surface.TakeDirtyRect().Empty());
    // Right and bottom are exclusive: this fills x 2 to 4 on row 3, so pixel 4 is lit and 5 is
    // not.
    surface.FillRect({2, 3, 5, 4}, RGB(9, 9, 9));
    surface.FillRect({30, 0, 40, 5}, RGB(9, 9, 9));  // outside: nothing
    EXPECT_EQ(surface.TakeDirtyRect(), (RECT{2, 3, 5, 4}));
    EXPECT_EQ(surface.Pixel(4, 3), RGB(9, 9, 9));
    EXPECT_EQ(surface.Pixel(5, 3), 0u);

    HDC dc = CreateSurfaceDC(surface);
    MoveTo(dc, 10, 5);
    LineTo(dc, 12, 5);
    const RECT dirty = surface.TakeDirtyRect();
    // The line lights x 10 to 12 on row 5, so the exclusive edges are at least 13 and 6. The
    // rectangle may be larger, hence the inequalities.
    EXPECT_TRUE(dirty.left <= 10 && dirty.right >= 13 && dirty.top <= 5 && dirty.bottom >= 6);
    DeleteDC(dc);
}

TEST(SurfaceDirty, ResizeBlanksAndMarksEverything) {
    Surface surface(4, 4);
    surface.Fill(RGB(255, 0, 0));
    surface.Resize(6, 3);
    EXPECT_EQ(surface.Width(), 6);
    EXPECT_EQ(surface.Height(), 3);
    EXPECT_EQ(surface.Pixel(1, 1), 0u);
    EXPECT_EQ(surface.Pixel(6, 0), 0u);  // outside reads black
    // The fill had marked 4 by 4; after the resize the mark must match the new size.
    EXPECT_EQ(surface.TakeDirtyRect(), (RECT{0, 0, 6, 3}));
}

// Contexts on one surface share its painter: each draws with its own pen,
// whichever drew last, and a context goes on drawing after a resize.
TEST(SharedPainter, ContextsOnOneSurfaceEachDrawWithTheirOwnPen) {
    const GdiCounts start = LiveGdiCounts();
    Surface surface(8, 8);
    HDC first = CreateSurfaceDC(surface);
    HDC second = CreateSurfaceDC(surface);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN green = CreatePen(PS_SOLID, 1, RGB(0, 255, 0));
    HPEN old_first = SelectObject(first, red);
    HPEN old_second = SelectObject(second, green);
    // Rows 1 to 4 come out red, green, red, green. The checks read the second round, where each
    // context draws right after the other.
    for (int y : {1, 3}) {
        MoveTo(first, 0, y);
        LineTo(first, 7, y);
        MoveTo(second, 0, y + 1);
        LineTo(second, 7, y + 1);
    }
    EXPECT_EQ(surface.Pixel(4, 3), RGB(255, 0, 0));
    EXPECT_EQ(surface.Pixel(4, 4), RGB(0, 255, 0));
    SelectObject(first, old_first);
    DeleteDC(first);
    MoveTo(second, 0, 6);
    LineTo(second, 7, 6);
    EXPECT_EQ(surface.Pixel(4, 6), RGB(0, 255, 0));

    // Row 10 lies outside the old 8 by 8 image, so a lit pixel there shows that drawing reaches
    // the new one.
    surface.Resize(12, 12);
    MoveTo(second, 0, 10);
    LineTo(second, 11, 10);
    EXPECT_EQ(surface.Pixel(10, 10), RGB(0, 255, 0));
    SelectObject(second, old_second);
    DeleteDC(second);
    DeleteObject(red);
    DeleteObject(green);
    EXPECT_EQ(LiveGdiCounts(), start);
}

}  // namespace
}  // namespace fw
