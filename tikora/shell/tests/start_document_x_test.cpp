// On an X server under a window manager (the suite runs this under Xvfb and
// starts openbox itself): a document of the command line is laid out in the
// client area the frame has once the window manager framed it, with the
// minimised windows in the row at its bottom, captions whole, no scroll bar.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "framework/testing/host_view.h"
#include "framework/testing/test_hooks.h"
#include "shell/clock_frame.h"
#include "support/scratch_folder.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Whether a window manager announces itself on the root window.
bool WindowManagerRuns(xcb_connection_t* connection) {
    const char name[] = "_NET_SUPPORTING_WM_CHECK";
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, sizeof name - 1, name),
                              nullptr),
        &std::free);
    if (atom == nullptr || atom->atom == XCB_ATOM_NONE) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> property(
        xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
            nullptr),
        &std::free);
    return property != nullptr && xcb_get_property_value_length(property.get()) >= 4;
}

class StartDocumentUnderWindowManagerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        fw::testing::EnsureQtApplication();
        auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        ASSERT_NE(x11, nullptr) << "needs the xcb platform and an X server";
        char program[] = "openbox";
        char* argv[] = {program, nullptr};
        ASSERT_EQ(posix_spawnp(&wm_, program, nullptr, nullptr, argv, environ), 0);
        xcb_connection_t* connection = x11->connection();
        ASSERT_TRUE(fw::testing::ProcessEventsUntil(
            [connection] { return WindowManagerRuns(connection); }, 10000))
            << "openbox did not start";
    }
    void TearDown() override {
        if (wm_ > 0) {
            ::kill(wm_, SIGTERM);
            ::waitpid(wm_, nullptr, 0);
        }
    }

    pid_t wm_ = 0;
    const test_support::ScratchFolder scratch_{"tikora-start"};
    const fs::path document_ = scratch_ / "start.tikora";
};

TEST_F(StartDocumentUnderWindowManagerTest, MinimisedWindowsSitInTheFramedClientAreasIconRow) {
    std::ofstream(document_) << "tikora-layout 1\n"
                                "stopwatch-count 4\n"
                                "analogue x=0 y=0 width=200 height=150 minimised=no "
                                "hour-offset=18 title=\"New York\"\n"
                                "relax x=200 y=0 width=200 height=150 minimised=yes\n"
                                "stopwatch x=0 y=150 width=200 height=100 minimised=yes "
                                "preset=00:10:00 direction=backward title=\"Stoppuhr 03\"\n"
                                "analogue x=0 y=0 width=200 height=150 minimised=yes "
                                "hour-offset=1 title=Berlin\n";
    // As main() starts the program, without its event loop.
    tikora::TClockApp app("UHR");
    app.StartDocument = document_.string();
    app.InitMainWindow();
    auto* frame = dynamic_cast<tikora::TClockFrame*>(app.MainWindow);
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(app.MakeWindow(frame), frame);
    frame->Show(fw::SW_SHOW);
    QWidget* outer = fw::testing::OuterWidget(*frame);
    QMdiArea* area = fw::testing::MdiAreaOf(*frame);
    ASSERT_TRUE(fw::testing::ProcessEventsUntil(
        [&] {
            const QWindow* handle = outer->windowHandle();
            return handle != nullptr && handle->isExposed() && handle->frameMargins().top() > 0 &&
                   frame->MDIChildren().size() == 4;
        },
        10000))
        << "the frame was not framed, or the document not loaded";
    // The whole window is what the frame asks for, so the client area is
    // smaller; the window manager's last word on the size may come later.
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] {
        return outer->frameGeometry().size() == QSize(580, 400);
    })) << outer->frameGeometry().width()
        << " x " << outer->frameGeometry().height();
    const QRect visible = area->viewport()->rect();
    EXPECT_FALSE(area->verticalScrollBar()->isVisible());
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible());
    int icons = 0;
    for (fw::Window* child : frame->MDIChildren()) {
        if (!child->IsIconic()) continue;
        ++icons;
        QLabel* icon_caption = fw::testing::IconCaptionOf(*child);
        QMdiSubWindow* sub = fw::testing::SubWindowOf(*child);
        ASSERT_TRUE(icon_caption);
        const QRect caption = icon_caption->geometry();
        EXPECT_TRUE(visible.contains(caption))
            << child->GetTitle() << ": caption at " << caption.y() << "+" << caption.height()
            << " in a client area " << visible.height() << " high";
        EXPECT_LE(visible.bottom() - caption.bottom(), 8) << child->GetTitle();
        EXPECT_TRUE(visible.contains(sub->geometry())) << child->GetTitle();
    }
    EXPECT_EQ(icons, 3);
}

}  // namespace
