// The MDI frame: children, the window list, tile/cascade/close all on MDI
// children only, and the minimised form a child paints itself.
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/host.h"
#include "framework/mdi.h"
#include "framework/menu.h"
#include "framework/test_hooks.h"

namespace {

using namespace fw;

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
        frame = new MDIFrame("Frame", LoadMenu(900));
        frame->Attr.X = 0;
        frame->Attr.Y = 0;
        frame->Attr.Width = 600;
        frame->Attr.Height = 400;
        app.MakeWindow(frame);
        frame->Show(SW_SHOW);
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

TEST_F(MdiTest, WindowListFollowsTheFirstPopup) {
    Open("Ortszeit");
    Open("Stoppuhr 01");
    const std::vector<std::string> expected = {"&Ende", "-", "&1 Ortszeit", "&2 Stoppuhr 01"};
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0), expected);
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 1), std::vector<std::string>{"&Nebeneinander"});
}

TEST_F(MdiTest, ControlF6MovesToTheNextChildAndControlF4ClosesTheActiveOne) {
    Child* a = Open("a");
    Child* b = Open("b");
    QWidget* w = frame->HostOf()->outer;
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    b->SetFocus();
    a->may_close = false;
    QTest::keyClick(w, Qt::Key_F6, Qt::ControlModifier);
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);  // a refuses
    ASSERT_EQ(frame->MDIChildren().size(), 2u);
    a->may_close = true;
    QTest::keyClick(w, Qt::Key_F4, Qt::ControlModifier);
    fw::testing::ProcessEvents();
    EXPECT_EQ(frame->MDIChildren(), std::vector<Window*>{b});
}

TEST_F(MdiTest, CloseAllClosesMdiChildrenOnlyAndOnlyIfAllAgree) {
    Child* a = Open("a");
    Child* b = Open("b");
    auto* box = new Dialog(frame, "box");
    ASSERT_TRUE(app.MakeWindow(box));
    b->may_close = false;
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_EQ(frame->MDIChildren().size(), 2u);
    b->may_close = true;
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_TRUE(frame->MDIChildren().empty());
    ASSERT_EQ(frame->Children().size(), 1u);
    EXPECT_EQ(frame->Children()[0], box);
    EXPECT_TRUE(box->IsWindow());
    (void)a;
}

TEST_F(MdiTest, TileSharesTheClientAndCascadeStaggers) {
    Child* a = Open("a");
    Child* b = Open("b");
    frame->SendMessage(WM_COMMAND, CM_TILECHILDREN);
    fw::testing::ProcessEvents();
    const RECT client = frame->GetClientRect();
    // Two windows side by side, each about half the client width.
    EXPECT_NEAR(a->last_w + b->last_w, client.right, 40);
    frame->SendMessage(WM_COMMAND, CM_CASCADECHILDREN);
    fw::testing::ProcessEvents();
    EXPECT_EQ(a->last_kind, SIZE_RESTORED);
    EXPECT_EQ(a->last_w, b->last_w);
}

TEST_F(MdiTest, MinimisedChildPaintsItsOwnSmallFormAndRestores) {
    Child* c = Open("c");
    const int w = c->last_w, h = c->last_h;
    c->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    EXPECT_TRUE(c->IsIconic());
    EXPECT_EQ(c->last_kind, SIZE_MINIMIZED);
    EXPECT_EQ(c->last_w, 32);
    EXPECT_EQ(c->last_h, 32);
    EXPECT_EQ(c->ClientSurface().Width(), 32);
    // Tile leaves the icon alone.
    frame->SendMessage(WM_COMMAND, CM_TILECHILDREN);
    EXPECT_TRUE(c->IsIconic());
    c->SendMessage(WM_LBUTTONDBLCLK);
    fw::testing::ProcessEvents();
    EXPECT_FALSE(c->IsIconic());
    EXPECT_EQ(c->last_kind, SIZE_RESTORED);
    EXPECT_EQ(c->last_w, w);
    EXPECT_EQ(c->last_h, h);
}

// What a window system hands a widget for a double click: the second press
// comes as a double-click event.
void DoubleClick(QWidget* w, Qt::MouseButton button) {
    const QPointF at(10, 10);
    const QPointF global = w->mapToGlobal(at);
    QTest::mousePress(w, button, {}, at.toPoint());
    QTest::mouseRelease(w, button, {}, at.toPoint());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, button, button, {});
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, button, {}, at.toPoint());
}

TEST_F(MdiTest, QuickSecondClickIsOneMoreButtonDownWhileTheMinimisedFormRestores) {
    Child* c = Open("c");
    ASSERT_NE(c->HostOf()->client, nullptr);
    DoubleClick(c->HostOf()->client, Qt::LeftButton);
    DoubleClick(c->HostOf()->client, Qt::RightButton);
    fw::testing::ProcessEvents();
    EXPECT_EQ(c->left_downs, 2);
    EXPECT_EQ(c->right_downs, 2);

    c->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(c->IsIconic());
    DoubleClick(c->HostOf()->client, Qt::LeftButton);
    fw::testing::ProcessEvents();
    EXPECT_FALSE(c->IsIconic());
}

TEST_F(MdiTest, ParentlessWindowIsNoMdiChild) {
    auto* popup = new Child(nullptr, "popup");
    popup->Attr.Style = WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(popup));
    Open("a");
    EXPECT_EQ(frame->MDIChildren().size(), 1u);
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_TRUE(popup->IsWindow());
}

}  // namespace
