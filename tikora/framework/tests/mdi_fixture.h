// The MDI tests' frame, 600 x 400 at the screen's corner, and a fixture with
// a menu on it and children of 200 x 150 that note their clicks and sizes;
// on any platform.
#pragma once

#include <gtest/gtest.h>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/mdi.h"
#include "framework/menu.h"
#include "framework/testing/test_hooks.h"

namespace fw::testing {

// A frame of 600 x 400 at the screen's corner, made and shown.
inline MDIFrame* ShowTestFrame(Application& app, const MenuTemplate* menu) {
    auto* frame = new MDIFrame("Frame", menu);
    frame->Attr.X = 0;
    frame->Attr.Y = 0;
    frame->Attr.Width = 600;
    frame->Attr.Height = 400;
    app.MakeWindow(frame);
    frame->Show(SW_SHOW);
    return frame;
}

class Child : public Window {
  public:
    Child(Window* parent, const char* title) : Window(parent, title) {
        Attr.Width = 200;
        Attr.Height = 150;
    }
    bool may_close = true;
    std::uint16_t last_kind = 99;
    int last_w = 0, last_h = 0;
    int left_downs = 0, right_downs = 0;
    bool CanClose() override { return may_close; }

  protected:
    void WMLButtonDown(Msg&) override { ++left_downs; }
    void WMRButtonDown(Msg&) override { ++right_downs; }
    void WMSize(Msg& m) override {
        last_kind = m.WParam;
        last_w = LoWord(m.LParam);
        last_h = HiWord(m.LParam);
    }
};

class MdiTest : public ::testing::Test {
  protected:
    MdiTest() {
        RegisterMenuResource({900,
                              {{"&Datei", 0, 0, {{"&Ende", 100, 0, {}}}},
                               {"&Fenster", 0, 0, {{"&Nebeneinander", CM_TILECHILDREN, 0, {}}}}}});
        RegisterDialogResource({"BOX", "", "box", WS_POPUP | WS_CAPTION, "", 0, 0, 0, 60, 40, {}});
        frame = ShowTestFrame(app, LoadMenu(900));
        fw::testing::ProcessEvents();
    }
    Child* Open(const char* title) {
        auto* c = new Child(frame, title);
        EXPECT_EQ(app.MakeWindow(c), c);
        fw::testing::ProcessEvents();
        return c;
    }
    Application app{"test"};
    MDIFrame* frame;
};

}  // namespace fw::testing
