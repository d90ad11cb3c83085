// The MDI frame: children, the window list, tile/cascade/close all on MDI
// children only, and the minimised form a child paints itself.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QLabel>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <string>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/mdi.h"
#include "framework/menu.h"
#include "framework/testing/host_view.h"
#include "framework/testing/test_hooks.h"
#include "mdi_fixture.h"

namespace {

using namespace fw;
using fw::testing::Child;
using fw::testing::MdiTest;

// The list goes into popup 0, behind a separator, even though the menu has a popup titled
// "&Fenster". The number before each title is its shortcut key.
TEST_F(MdiTest, WindowListFollowsTheFirstPopup) {
    Open("Ortszeit");
    Open("Stoppuhr 01");
    const std::vector<std::string> expected = {"&Ende", "-", "&1 Ortszeit", "&2 Stoppuhr 01"};
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0), expected);
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 1), std::vector<std::string>{"&Nebeneinander"});
}

// Beyond nine children the popup ends in one item for a list of them all,
// so a long list never pushes the popup's own commands out of reach.
class WindowListTest : public MdiTest {
  protected:
    void OpenNumbered(int count) {
        for (int n = 1; n <= count; ++n)
            children.push_back(Open(std::string("w").append(std::to_string(n)).c_str()));
    }
    bool IsActive(const Window* child) const {
        return fw::testing::MdiAreaOf(*frame)->currentSubWindow() ==
               fw::testing::SubWindowOf(*child);
    }
    static QListWidget* ListIn(Dialog& d) {
        return fw::testing::OuterWidget(d)->findChild<QListWidget*>();
    }
    std::vector<Child*> children;
};

TEST_F(WindowListTest, TwoHundredChildrenShowTheFirstNineAndOneItemForAll) {
    OpenNumbered(200);
    std::vector<std::string> expected = {"&Ende", "-"};
    for (int n = 1; n <= 9; ++n)
        expected.push_back(
            std::string("&").append(std::to_string(n)).append(" w").append(std::to_string(n)));
    expected.push_back("Weitere Fenster...");
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0), expected);

    // The active child (the last opened) is not among the nine: nothing checked.
    for (int n = 2; n <= 10; ++n)
        EXPECT_FALSE(fw::testing::MenuItemChecked(*frame, 0, expected[n]));
    ASSERT_TRUE(fw::testing::ChooseMenuItem(*frame, 0, "&3 w3"));
    EXPECT_TRUE(IsActive(children[2]));
    for (int n = 2; n <= 10; ++n)
        EXPECT_EQ(fw::testing::MenuItemChecked(*frame, 0, expected[n]), n == 4) << expected[n];

    fw::testing::DialogScript script({[](Dialog& d) {
        EXPECT_EQ(d.GetTitle(), "Alle Fenster");
        QListWidget* list = ListIn(d);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 200);
        EXPECT_EQ(list->item(0)->text(), "w1");
        EXPECT_EQ(list->item(199)->text(), "w200");
        EXPECT_EQ(list->currentRow(), 2);  // the active one
        list->setCurrentRow(149);
        d.PressEnter();
    }});
    ASSERT_TRUE(fw::testing::ChooseMenuItem(*frame, 0, "Weitere Fenster..."));
    EXPECT_EQ(script.Opened(), 1);
    EXPECT_TRUE(IsActive(children[149]));
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0), expected);
}

TEST_F(WindowListTest, AllWindowsListRestoresAChosenIconAndCancelChangesNothing) {
    // Ten is the smallest number of children that brings up the item for all windows.
    OpenNumbered(10);
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0).back(), "Weitere Fenster...");
    children[9]->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(children[9]->IsIconic());
    // Makes "w5" the active child, so that the cancelled dialog has a state to preserve: "w5"
    // active and "w10" still an icon.
    children[4]->SetFocus();

    // The two steps serve the two menu choices below, in this order. The first moves the selection
    // before Escape, so a dialog that activated on mere selection would fail.
    fw::testing::DialogScript script({[](Dialog& d) {
                                          ListIn(d)->setCurrentRow(0);
                                          d.PressEscape();
                                      },
                                      // A double click on an entry (its press selected it)
                                      // chooses it.
                                      [](Dialog& d) {
                                          QListWidget* list = ListIn(d);
                                          list->setCurrentRow(9);
                                          // Emitting the signal by hand does not move the
                                          // selection as a real press would, hence the
                                          // setCurrentRow before it.
                                          emit list->itemDoubleClicked(list->item(9));
                                      }});
    ASSERT_TRUE(fw::testing::ChooseMenuItem(*frame, 0, "Weitere Fenster..."));
    EXPECT_TRUE(IsActive(children[4]));
    EXPECT_TRUE(children[9]->IsIconic());
    ASSERT_TRUE(fw::testing::ChooseMenuItem(*frame, 0, "Weitere Fenster..."));
    fw::testing::ProcessEvents();
    EXPECT_FALSE(children[9]->IsIconic());
    EXPECT_TRUE(IsActive(children[9]));
}

TEST_F(MdiTest, ControlF6MovesToTheNextChildAndControlF4ClosesTheActiveOne) {
    Child* a = Open("a");
    Child* b = Open("b");
    QWidget* w = fw::testing::OuterWidget(*frame);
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
    // Child a would agree, yet it must survive as well: every child has to be asked before the
    // first one is closed.
    b->may_close = false;
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_EQ(frame->MDIChildren().size(), 2u);
    b->may_close = true;
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_TRUE(frame->MDIChildren().empty());
    // The dialog is a child of the frame but not an MDI child, so it stays in Children() after the
    // MDI children are gone.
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
    // The size before minimising is kept, because WMSize overwrites last_w and last_h with 32 when
    // the child becomes an icon, and restoring has to bring back exactly the old values.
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

// Each minimised child's caption lies whole inside the client area, in the
// row at its bottom (a few pixels of margin), with its icon just above it.
void ExpectIconsInBottomRow(const std::vector<Child*>& icons, const char* when) {
    for (Child* c : icons) {
        QLabel* icon_caption = fw::testing::IconCaptionOf(*c);
        QMdiSubWindow* sub = fw::testing::SubWindowOf(*c);
        ASSERT_TRUE(c->IsIconic()) << when;
        ASSERT_TRUE(icon_caption) << when;
        const QRect visible = sub->mdiArea()->viewport()->rect();
        const QRect caption = icon_caption->geometry();
        EXPECT_TRUE(visible.contains(caption)) << when << ": caption " << caption.y() << "+"
                                               << caption.height() << " in " << visible.height();
        EXPECT_LE(visible.bottom() - caption.bottom(), 8) << when;
        EXPECT_EQ(sub->height(), 32) << when;
        EXPECT_LE(caption.top() - sub->geometry().bottom(), 4) << when;
        EXPECT_GE(caption.top(), sub->geometry().bottom()) << when;
    }
}

TEST_F(MdiTest, MinimisedChildrenKeepToTheBottomRowWhenTheClientAreaChangesSize) {
    Child* a = Open("a");
    Child* b = Open("b");
    a->Show(SW_MINIMIZE);
    b->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_NO_FATAL_FAILURE(ExpectIconsInBottomRow({a, b}, "minimised"));
    const int a_x = fw::testing::SubWindowOf(*a)->x(), b_x = fw::testing::SubWindowOf(*b)->x();
    EXPECT_NE(a_x, b_x);

    // As a window manager does once the frame is on the screen: the frame
    // keeps its outer size, so the client area shrinks; then a user makes it taller.
    QWidget* top = fw::testing::OuterWidget(*frame);
    for (const int height : {300, 500}) {
        top->resize(top->width(), height);
        fw::testing::ProcessEvents();
        ASSERT_NO_FATAL_FAILURE(ExpectIconsInBottomRow({a, b}, height == 300 ? "shrunk" : "grown"));
        EXPECT_EQ(fw::testing::SubWindowOf(*a)->x(), a_x);
        EXPECT_EQ(fw::testing::SubWindowOf(*b)->x(), b_x);
    }

    // A child wider than the client brings a scroll bar, which takes its
    // height from the bottom of the client area.
    const int before = fw::testing::MdiAreaOf(*frame)->viewport()->height();
    auto* wide = new Child(frame, "wide");
    wide->Attr.X = 0;
    wide->Attr.Y = 0;
    wide->Attr.Width = 10000;
    ASSERT_EQ(app.MakeWindow(wide), wide);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(fw::testing::MdiAreaOf(*frame)->horizontalScrollBar()->isVisible());
    EXPECT_LT(fw::testing::MdiAreaOf(*frame)->viewport()->height(), before);
    ASSERT_NO_FATAL_FAILURE(ExpectIconsInBottomRow({a, b}, "under a scroll bar"));
}

// What a window system hands a widget for a double click: the second press
// comes as a double-click event.
void DoubleClick(QWidget* w, Qt::MouseButton button) {
    const QPointF at(10, 10);
    const QPointF global = w->mapToGlobal(at);
    QTest::mousePress(w, button, {}, at.toPoint());
    QTest::mouseRelease(w, button, {}, at.toPoint());
    // Built by hand so that the second press arrives as a double-click event in place of a press.
    // sendEvent delivers it before returning, so the event may live on the stack.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, global, button, button, {});
    QCoreApplication::sendEvent(w, &dbl);
    QTest::mouseRelease(w, button, {}, at.toPoint());
}

TEST_F(MdiTest, QuickSecondClickIsOneMoreButtonDownWhileTheMinimisedFormRestores) {
    Child* c = Open("c");
    ASSERT_NE(fw::testing::ClientWidgetOf(*c), nullptr);
    DoubleClick(fw::testing::ClientWidgetOf(*c), Qt::LeftButton);
    DoubleClick(fw::testing::ClientWidgetOf(*c), Qt::RightButton);
    fw::testing::ProcessEvents();
    EXPECT_EQ(c->left_downs, 2);
    EXPECT_EQ(c->right_downs, 2);

    c->Show(SW_MINIMIZE);
    fw::testing::ProcessEvents();
    ASSERT_TRUE(c->IsIconic());
    DoubleClick(fw::testing::ClientWidgetOf(*c), Qt::LeftButton);
    fw::testing::ProcessEvents();
    EXPECT_FALSE(c->IsIconic());
}

// What the frame's backing store holds at point `p` of a child's client area.
QRgb StoreAt(Child& child, QPoint p) {
    QWidget* client = fw::testing::ClientWidgetOf(child);
    QWidget* top = client->window();
    const auto* store = static_cast<const QImage*>(top->backingStore()->paintDevice());
    return store->pixel(client->mapTo(top, p)) | 0xff000000u;
}

TEST_F(MdiTest, ChangesReachTheScreenAtOnceWhereNothingCoversThem) {
    Child* below = Open("below");
    Child* above = Open("above");
    frame->SendMessage(WM_COMMAND, CM_CASCADECHILDREN);
    fw::testing::ProcessEvents();
    QWidget* above_outer = fw::testing::OuterWidget(*above);
    QWidget* below_client = fw::testing::ClientWidgetOf(*below);
    const QPoint covered =
        below_client->mapFromGlobal(above_outer->mapToGlobal(QPoint(above_outer->width() / 2, 10)));
    ASSERT_TRUE(below_client->rect().contains(covered));
    const QPoint open(2, 2);
    ASSERT_FALSE(
        above_outer->rect().contains(above_outer->mapFromGlobal(below_client->mapToGlobal(open))));
    const QRgb above_there = StoreAt(*below, covered);
    const QRgb red = qRgb(255, 0, 0);
    ASSERT_NE(above_there, red);

    // Drawn and released: where it shows, the backing store has it before any
    // event is handled; under the other window nothing changes, then or later.
    HDC dc = below->GetDC();
    below->ClientSurface().FillRect({0, 0, below->last_w, below->last_h}, RGB(255, 0, 0));
    below->ReleaseDC(dc);
    EXPECT_EQ(StoreAt(*below, open), red);
    EXPECT_EQ(StoreAt(*below, covered), above_there);
    fw::testing::ProcessEvents();
    EXPECT_EQ(StoreAt(*below, open), red);
    EXPECT_EQ(StoreAt(*below, covered), above_there);

    // Brought to the front, it shows all of its surface.
    fw::testing::SubWindowOf(*below)->raise();
    fw::testing::ProcessEvents();
    EXPECT_EQ(StoreAt(*below, covered), red);

    // Pushed up past the top of the frame's client area, it stays inside it:
    // the menu bar above keeps its pixels.
    QWidget* sub = fw::testing::SubWindowOf(*below);
    sub->move(sub->x(), -below_client->mapTo(sub, QPoint(0, 0)).y() - 20);
    fw::testing::ProcessEvents();
    const QPoint over_menu(4, 10);
    ASSERT_LT(below_client->mapTo(sub->parentWidget(), over_menu).y(), 0);
    const QRgb menu_there = StoreAt(*below, over_menu);
    ASSERT_NE(menu_there, red);
    dc = below->GetDC();
    below->ClientSurface().FillRect({0, 0, below->last_w, below->last_h}, RGB(255, 0, 0));
    below->ReleaseDC(dc);
    EXPECT_EQ(StoreAt(*below, over_menu), menu_there);
    EXPECT_EQ(StoreAt(*below, QPoint(4, 30)), red);
}

TEST_F(MdiTest, ParentlessWindowIsNoMdiChild) {
    // Without a parent the popup does not belong to the frame, so it is neither counted with "a"
    // nor closed along with it.
    auto* popup = new Child(nullptr, "popup");
    popup->Attr.Style = WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(popup));
    Open("a");
    EXPECT_EQ(frame->MDIChildren().size(), 1u);
    frame->SendMessage(WM_COMMAND, CM_CLOSECHILDREN);
    EXPECT_TRUE(popup->IsWindow());
}

}  // namespace
