// Where an MDI child stands, minimised or not, and messages posted for later.
#include "framework/placement.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/application.h"
#include "framework/mdi.h"
#include "framework/post_message.h"
#include "framework/testing/test_hooks.h"
#include "mdi_fixture.h"

namespace {

using namespace fw;

// A fixture opens a frame holding one child of known position and size. One test reads the child's
// placement back through minimising, restoring and cascading; the other posts mouse messages and
// follows them into the log. Both pump events by hand, because a posted message waits for the
// loop.
class Child : public Window {
  public:
    Child(Window* parent, std::vector<unsigned>& log) : Window(parent, "Kind"), log_(log) {
        // The placement is compared by its edges: 10 + 200 gives right 210, and 20 + 150 gives
        // bottom 170.
        Attr.X = 10;
        Attr.Y = 20;
        Attr.Width = 200;
        Attr.Height = 150;
    }

  protected:
    void WMLButtonDown(Msg& msg) override { log_.push_back(msg.LParam); }

  private:
    // Refers to the fixture's vector, so the entries can still be read after the child has been
    // shut down.
    std::vector<unsigned>& log_;
};

class PlacementTest : public ::testing::Test {
  protected:
    PlacementTest() {
        frame = fw::testing::ShowTestFrame(app, nullptr);
        child = new Child(frame, log);
        app.MakeWindow(child);
        fw::testing::ProcessEvents();
    }

    Application app{"UHR"};
    MDIFrame* frame = nullptr;
    Child* child = nullptr;
    std::vector<unsigned> log;
};

TEST_F(PlacementTest, NormalFrameIsKeptWhileMinimised) {
    WINDOWPLACEMENT p;
    ASSERT_TRUE(GetWindowPlacement(*child, p));
    EXPECT_EQ(p.showCmd, SW_SHOWNORMAL);
    EXPECT_EQ(p.rcNormalPosition, (RECT{10, 20, 210, 170}));

    child->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(GetWindowPlacement(*child, p));
    EXPECT_EQ(p.showCmd, SW_SHOWMINIMIZED);
    EXPECT_EQ(p.rcNormalPosition, (RECT{10, 20, 210, 170}));

    child->Show(SW_RESTORE);
    frame->CascadeChildren();
    fw::testing::ProcessEvents();
    ASSERT_TRUE(GetWindowPlacement(*child, p));
    EXPECT_EQ(p.showCmd, SW_SHOWNORMAL);
    EXPECT_NE(p.rcNormalPosition, (RECT{10, 20, 210, 170}));  // cascading moved it

    EXPECT_FALSE(GetWindowPlacement(*frame, p));  // not an MDI child
}

TEST_F(PlacementTest, PostedMessageArrivesFromTheLoopOnlyWhileTheWindowLives) {
    ASSERT_TRUE(PostMessage(*child, WM_LBUTTONDOWN, 0, 7));
    EXPECT_TRUE(log.empty());
    fw::testing::ProcessEvents();
    EXPECT_EQ(log, (std::vector<unsigned>{7}));

    ASSERT_TRUE(PostMessage(*child, WM_LBUTTONDOWN, 0, 8));
    // Message 8 is already queued here. Shutting the window down before the loop runs means it is
    // dropped, and the log still holds just 7.
    child->ShutDownWindow();
    fw::testing::ProcessEvents();
    EXPECT_EQ(log, (std::vector<unsigned>{7}));
}

}  // namespace
