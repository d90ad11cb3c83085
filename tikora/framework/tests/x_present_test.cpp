// On an X server (the suite runs this under Xvfb): a window's change is in the
// X window itself when its drawing context is released, where nothing covers
// it, whether it goes as one request of ours or, too large for that, through
// Qt's flush; where another window lies over it, that one's pixels stay.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QWidget>
#include <QWindow>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "framework/testing/host_view.h"
#include "framework/testing/test_hooks.h"
#include "mdi_fixture.h"

namespace {

using namespace fw;
using fw::testing::Child;

// The MDI fixture's frame on X, with two cascaded children.
class XPresentTest : public fw::testing::MdiTest {
  protected:
    void SetUp() override {
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "needs the xcb platform and an X server";
        connection = x11->connection();
        below = Open("below");
        above = Open("above");
        frame->SendMessage(WM_COMMAND, CM_CASCADECHILDREN);
        QWindow* handle = fw::testing::OuterWidget(*frame)->window()->windowHandle();
        ASSERT_TRUE(fw::testing::ProcessEventsUntil([handle] { return handle->isExposed(); }));
        fw::testing::ProcessEvents(100);
    }
    // What the X server shows at point `p` of `child`'s client area.
    std::uint32_t ShownAt(Child& child, QPoint p) const {
        QWidget* client = fw::testing::ClientWidgetOf(child);
        QWidget* top = client->window();
        const QPoint at = client->mapTo(top, p);
        const std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> image(
            xcb_get_image_reply(connection,
                                xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP,
                                              static_cast<xcb_window_t>(top->winId()),
                                              static_cast<std::int16_t>(at.x()),
                                              static_cast<std::int16_t>(at.y()), 1, 1, ~0u),
                                nullptr),
            &std::free);
        if (image == nullptr || xcb_get_image_data_length(image.get()) < 4) return 0xdeadbeef;
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, xcb_get_image_data(image.get()), 4);
        return pixel & 0xffffff;
    }
    void Fill(Child& child, const RECT& r, COLORREF colour) {
        const HDC dc = child.GetDC();
        child.ClientSurface().FillRect(r, colour);
        child.ReleaseDC(dc);
    }

    xcb_connection_t* connection = nullptr;
    Child* below = nullptr;
    Child* above = nullptr;
};

TEST_F(XPresentTest, AChangeIsInTheXWindowAtOnceWhereNothingCoversIt) {
    QWidget* above_outer = fw::testing::OuterWidget(*above);
    QWidget* below_client = fw::testing::ClientWidgetOf(*below);
    const auto open = [&](QPoint p) {
        return !above_outer->rect().contains(
            above_outer->mapFromGlobal(below_client->mapToGlobal(p)));
    };
    const QPoint covered =
        below_client->mapFromGlobal(above_outer->mapToGlobal(QPoint(above_outer->width() / 2, 10)));
    ASSERT_TRUE(below_client->rect().contains(covered));
    const QPoint first(0, 0), last(15, 11);  // a 16 x 12 corner that nothing covers
    ASSERT_TRUE(open(first) && open(last) && open(last + QPoint(1, 1)));
    const std::uint32_t above_there = ShownAt(*below, covered);
    const std::uint32_t red = 0xff0000, blue = 0x0000ff;
    ASSERT_NE(above_there, red);
    ASSERT_NE(ShownAt(*below, first), red);

    // Small enough for one request, and no event handled yet.
    ASSERT_LE(16 * 12 * 4, fw::testing::MostPutBytes());
    Fill(*below, {0, 0, 16, 12}, RGB(255, 0, 0));
    EXPECT_EQ(ShownAt(*below, first), red);
    EXPECT_EQ(ShownAt(*below, last), red);
    EXPECT_NE(ShownAt(*below, last + QPoint(1, 1)), red);
    Fill(*below, {covered.x() - 5, covered.y() - 5, covered.x() + 5, covered.y() + 5},
         RGB(255, 0, 0));
    EXPECT_EQ(ShownAt(*below, covered), above_there);
    fw::testing::ProcessEvents(50);
    EXPECT_EQ(ShownAt(*below, covered), above_there);

    // The whole client area is too large for that: Qt's flush shows it, as soon.
    const QSize size = below_client->size();
    ASSERT_GT(size.width() * size.height() * 4, fw::testing::MostPutBytes());
    Fill(*below, {0, 0, size.width(), size.height()}, RGB(0, 0, 255));
    EXPECT_EQ(ShownAt(*below, first), blue);
    EXPECT_EQ(ShownAt(*below, covered), above_there);

    // Raised, it shows the whole of its surface, a small change made meanwhile
    // included: Qt's own repaints find it in the backing store.
    Fill(*below, {0, 0, 16, 12}, RGB(255, 0, 0));
    fw::testing::SubWindowOf(*below)->raise();
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] { return ShownAt(*below, covered) == blue; }));
    EXPECT_EQ(ShownAt(*below, first), red);
    below->InvalidateRect(false);
    fw::testing::ProcessEvents(50);
    EXPECT_EQ(ShownAt(*below, first), red);
}

}  // namespace
