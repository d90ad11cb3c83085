// Window objects: dispatch, the retained surface, timers, ownership.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/message_box.h"
#include "framework/testing/test_hooks.h"

namespace {

using namespace fw;

// Records what reached its handlers; paints a red diagonal.
class Probe : public Window {
  public:
    // Both pointers may be null. The flag lies outside the window, so a test can see the
    // destruction without touching the freed object.
    Probe(Window* parent, const char* title, std::vector<std::string>* log = nullptr,
          bool* deleted = nullptr)
        : Window(parent, title), log_(log), deleted_(deleted) {}
    ~Probe() override {
        if (deleted_ != nullptr) *deleted_ = true;
    }
    const char* GetClassName() const override { return "Probe"; }
    void GetWindowClass(WindowClass& wc) const override {
        Window::GetWindowClass(wc);
        // Set after the base call so that it replaces the base's choice. The tests read blue as
        // erased and red as painted.
        wc.Background = RGB(0, 0, 255);
    }
    int paints = 0;
    int ticks = 0;
    // Stays -1 until a WM_SIZE arrives, which no real size can be mistaken for.
    int last_w = -1, last_h = -1;
    std::function<void()> on_tick;

  protected:
    void Paint(HDC dc, PAINTSTRUCT&) override {
        ++paints;
        HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        HPEN old = SelectObject(dc, pen);
        MoveTo(dc, 0, 0);
        LineTo(dc, 5, 5);
        // The old pen goes back before the new one is deleted, since a pen must not be deleted
        // while a context has it selected. The object count test relies on this pairing.
        SelectObject(dc, old);
        DeleteObject(pen);
    }
    void WMSize(Msg& m) override {
        // WM_SIZE packs the client width into the low word and the height into the high word.
        last_w = LoWord(m.LParam);
        last_h = HiWord(m.LParam);
        Log("size");
    }
    void WMLButtonDown(Msg&) override { Log("left"); }
    void WMRButtonDown(Msg&) override { Log("right"); }
    void WMTimer(Msg&) override {
        ++ticks;
        Log("timer");
        // Runs after the count is raised, so a callback that checks for tick 3 runs during the
        // third tick itself.
        if (on_tick) on_tick();
    }
    void WMCommand(Msg& m) override { Log("command " + std::to_string(m.WParam)); }
    void WMDestroy(Msg& m) override {
        Log("destroy");
        // The override adds a log entry and still leaves the destruction work to the base handler.
        Window::WMDestroy(m);
    }

  private:
    void Log(const std::string& s) {
        if (log_ != nullptr) log_->push_back(s);
    }
    std::vector<std::string>* log_;
    bool* deleted_;
};

class WindowTest : public ::testing::Test {
  protected:
    Application app{"test"};
    // Scripted timer failures outlive a single window, so they are reset here, or a test that ends
    // with all timers failing would break the next ones.
    ~WindowTest() override { fw::testing::FailTimers(0); }

    // A popup without a caption gets no window manager frame, so the client area keeps the full
    // 120 x 80. Events are handled before returning, so callers start with the first size and
    // paint already delivered.
    Probe* Make(std::vector<std::string>* log = nullptr, bool* deleted = nullptr) {
        auto* p = new Probe(nullptr, "probe", log, deleted);
        p->Attr.Width = 120;
        p->Attr.Height = 80;
        p->Attr.Style = WS_POPUP | WS_VISIBLE;
        EXPECT_EQ(app.MakeWindow(p), p);
        fw::testing::ProcessEvents();
        return p;
    }
};

TEST_F(WindowTest, MessagesReachTheirHandlers) {
    struct Case {
        unsigned id;
        std::uint16_t wparam;
        std::string logged;
    };
    const Case cases[] = {{WM_LBUTTONDOWN, 1, "left"},
                          {WM_RBUTTONDOWN, 2, "right"},
                          {WM_TIMER, 0, "timer"},
                          {WM_COMMAND, 203, "command 203"},
                          {WM_SIZE, 0, "size"}};
    std::vector<std::string> log;
    Probe* p = Make(&log);
    for (const Case& c : cases) {
        // Creation has already logged a size, and the case before left its own entry, so the log
        // is emptied for the count of one to hold.
        log.clear();
        p->SendMessage(c.id, c.wparam, MakeLong(10, 20));
        ASSERT_EQ(log.size(), 1u) << c.logged;
        EXPECT_EQ(log[0], c.logged);
    }
}

TEST_F(WindowTest, SizeChangeResizesFillsAndRepaintsTheSurface) {
    Probe* p = Make();
    EXPECT_EQ(p->last_w, 120);
    EXPECT_EQ(p->last_h, 80);
    EXPECT_EQ(p->ClientSurface().Width(), 120);
    EXPECT_GE(p->paints, 1);
    // Paint drew the diagonal over the class background.
    EXPECT_EQ(p->ClientSurface().Pixel(3, 3), RGB(255, 0, 0));
    // The diagonal ends near (5, 5), so x = 50 on the same row shows bare background.
    EXPECT_EQ(p->ClientSurface().Pixel(50, 3), RGB(0, 0, 255));

    const int before = p->paints;
    // The message alone drives the resize: the surface follows the 60 x 30 packed into LParam. The
    // repaint is left to the loop.
    p->SendMessage(WM_SIZE, SIZE_RESTORED, MakeLong(60, 30));
    fw::testing::ProcessEvents();
    EXPECT_EQ(p->ClientSurface().Width(), 60);
    EXPECT_EQ(p->ClientSurface().Height(), 30);
    EXPECT_GT(p->paints, before);
}

// A class without the redraw styles keeps its picture across a size change.
class Keeper : public Probe {
  public:
    using Probe::Probe;
    const char* GetClassName() const override { return "Keeper"; }
    void GetWindowClass(WindowClass& wc) const override {
        Probe::GetWindowClass(wc);
        // Drops the redraw styles, so a size change no longer invalidates the whole client area.
        wc.Style = 0;
    }
};

TEST_F(WindowTest, ClassWithoutRedrawKeepsItsPictureOnResize) {
    auto* k = new Keeper(nullptr, "keeper");
    k->Attr.Style = WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(k));
    k->SendMessage(WM_SIZE, SIZE_RESTORED, MakeLong(20, 20));
    k->InvalidateRect(true);
    // Paints at once without the loop, so the count read next already includes this paint and any
    // later rise would come from the resize.
    k->UpdateWindow();
    const int paints = k->paints;
    // Growing from 20 x 20 to 40 x 30 keeps the old pixels, so (3, 3) stays red. The point (30,
    // 25) lies in the added area and gets the background.
    k->SendMessage(WM_SIZE, SIZE_RESTORED, MakeLong(40, 30));
    fw::testing::ProcessEvents();
    EXPECT_EQ(k->paints, paints);
    EXPECT_EQ(k->ClientSurface().Pixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(k->ClientSurface().Pixel(30, 25), RGB(0, 0, 255));
}

TEST_F(WindowTest, InvalidateWithEraseRestoresBackgroundAndPaintsOnce) {
    Probe* p = Make();
    HDC dc = p->GetDC();
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 255, 0));
    HPEN old = SelectObject(dc, pen);
    // Drawn outside Paint, at a place Paint never touches, so the line can disappear only if the
    // background is erased.
    MoveTo(dc, 40, 40);
    LineTo(dc, 60, 40);
    SelectObject(dc, old);
    DeleteObject(pen);
    p->ReleaseDC(dc);
    EXPECT_EQ(p->ClientSurface().Pixel(50, 40), RGB(0, 255, 0));

    const int before = p->paints;
    p->InvalidateRect(true);
    p->InvalidateRect(true);       // coalesced with the first
    EXPECT_EQ(p->paints, before);  // painting waits for the message loop
    fw::testing::ProcessEvents();
    EXPECT_EQ(p->paints, before + 1);
    EXPECT_EQ(p->ClientSurface().Pixel(50, 40), RGB(0, 0, 255));
    EXPECT_EQ(p->ClientSurface().Pixel(2, 2), RGB(255, 0, 0));
}

TEST_F(WindowTest, PaintingAndClientContextsReleaseEveryObject) {
    // Counted before the window exists and compared while it is still alive, so an idle window
    // must hold no GDI objects either.
    const GdiCounts start = LiveGdiCounts();
    Probe* p = Make();
    p->InvalidateRect(true);
    p->UpdateWindow();
    p->ReleaseDC(p->GetDC());
    EXPECT_EQ(LiveGdiCounts(), start);
}

TEST_F(WindowTest, ClassAttributesAreTakenOncePerName) {
    // Registrations last for the whole process. If an earlier test made a Probe the count must not
    // move; otherwise two windows raise it from 0 to 1.
    const int before = fw::testing::ClassRegistrations("Probe");
    Make();
    Make();
    EXPECT_EQ(fw::testing::ClassRegistrations("Probe"), before == 0 ? 1 : before);
}

// A delayed timer comes once and then waits to be delayed again.
TEST_F(WindowTest, DelayedTimerComesOnceOrNotAtAll) {
    Probe* p = Make();
    EXPECT_FALSE(p->DelayTimer(0, 10));  // no such timer
    ASSERT_TRUE(p->SetTimer(0, 20));
    // Replaces the 20 ms period with no due time at all. The 80 ms wait would otherwise have room
    // for about four ticks.
    ASSERT_TRUE(p->DelayTimer(0, Window::kNoTimerDue));
    fw::testing::ProcessEvents(80);
    EXPECT_EQ(p->ticks, 0);
    ASSERT_TRUE(p->DelayTimer(0, 10));
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] { return p->ticks > 0; }, 1000));
    fw::testing::ProcessEvents(80);
    EXPECT_EQ(p->ticks, 1);
    // The timer still exists after its single tick, so killing it succeeds.
    EXPECT_TRUE(p->KillTimer(0));
}

TEST_F(WindowTest, TimerDeliversWmTimerFromTheLoopUntilKilled) {
    Probe* p = Make();
    ASSERT_TRUE(p->SetTimer(0, 20));
    // However slowly the loop runs: three ticks come, then no more.
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] { return p->ticks >= 3; }));
    ASSERT_TRUE(p->KillTimer(0));
    // Read after the kill, so a tick that came earlier is not counted against it. The 60 ms that
    // follow span three periods.
    const int ticks = p->ticks;
    fw::testing::ProcessEvents(60);
    EXPECT_EQ(p->ticks, ticks);
    EXPECT_FALSE(p->KillTimer(0));
}

TEST_F(WindowTest, TimerCreationFailsAsScripted) {
    Probe* p = Make();
    // A positive count fails that many creations and then lets them succeed, here the third. A
    // negative one keeps failing until it is reset.
    fw::testing::FailTimers(2);
    EXPECT_FALSE(p->SetTimer(0, 50));
    EXPECT_FALSE(p->SetTimer(0, 50));
    EXPECT_TRUE(p->SetTimer(0, 50));
    fw::testing::FailTimers(-1);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(p->SetTimer(0, 50));
}

TEST_F(WindowTest, TimersKeepRunningInsideAModalDialog) {
    RegisterDialogResource({"PLAIN",
                            "",
                            "plain",
                            WS_POPUP | WS_CAPTION,
                            "",
                            0,
                            0,
                            0,
                            60,
                            40,
                            {{ControlKind::PushButton, 1, "OK", 5, 5, 30, 14}}});
    Probe* p = Make();
    auto* dialog = new Dialog(p, "plain");
    // The third tick ends the dialog: proof that the modal loop dispatches them.
    p->on_tick = [&] {
        if (p->ticks == 3) dialog->EndDialog(IDOK);
    };
    // Started before ExecDialog, which does not return until the dialog ends; the ticks must
    // therefore come from the modal loop.
    ASSERT_TRUE(p->SetTimer(0, 10));
    EXPECT_EQ(app.ExecDialog(dialog), IDOK);
    EXPECT_EQ(p->ticks, 3);
}

TEST_F(WindowTest, ClosedChildLeavesItsParentAndIsDeletedFromTheLoop) {
    std::vector<std::string> log;
    bool deleted = false;
    Probe* parent = Make();
    auto* child = new Probe(parent, "child", &log, &deleted);
    ASSERT_EQ(app.MakeWindow(child), child);
    ASSERT_EQ(parent->Children().size(), 1u);
    // Closing runs the destroy handler and unlinks the child from its parent at once, but the
    // object itself lives on until the loop runs.
    EXPECT_TRUE(child->CloseWindow());
    EXPECT_TRUE(parent->Children().empty());
    EXPECT_EQ(log.back(), "destroy");
    EXPECT_FALSE(deleted);  // never inside its own handler
    fw::testing::ProcessEvents();
    EXPECT_TRUE(deleted);
}

TEST_F(WindowTest, DeletingAParentDeletesItsChildren) {
    bool deleted = false;
    Probe* parent = Make();
    // MakeWindow is not called: naming the parent in the constructor is enough for the parent to
    // own the child.
    new Probe(parent, "child", nullptr, &deleted);
    delete parent;
    EXPECT_TRUE(deleted);
}

TEST_F(WindowTest, WindowDeletedWithAPaintPendingIsNotPaintedAfterwards) {
    bool deleted = false;
    Probe* p = Make(nullptr, &deleted);
    // Leaves a paint queued for a window that is gone by the time the loop reaches it.
    p->InvalidateRect(true);
    delete p;  // as its parent or the application does, not through the loop
    ASSERT_TRUE(deleted);
    fw::testing::ProcessEvents(20);  // the posted paint must find no window
}

TEST_F(WindowTest, MainWindowDestructionPostsQuit) {
    Probe* p = Make();
    // Must be set before closing, since it is the main window's destruction that posts the quit.
    app.MainWindow = p;
    EXPECT_FALSE(QuitPosted());
    p->CloseWindow();
    EXPECT_TRUE(QuitPosted());
    // The object can still be asked after closing, because destroying the main window does not
    // delete it.
    EXPECT_FALSE(p->IsWindow());
    EXPECT_EQ(app.MainWindow, p);  // the application still owns it
}

TEST_F(WindowTest, ScriptedMessageBoxesAnswerInTurnAndAreRecorded) {
    // Answers are used up in order: the first box gets IDRETRY, the second IDCANCEL. The third
    // finds none left and gets IDOK, yet is recorded like the others.
    fw::testing::MessageBoxScript script({IDRETRY, IDCANCEL});
    Probe* p = Make();
    EXPECT_EQ(BWCCMessageBox(p, "a\n\rb", "cap", MB_RETRYCANCEL), IDRETRY);
    EXPECT_EQ(BWCCMessageBox(nullptr, "c", "cap", MB_RETRYCANCEL), IDCANCEL);
    EXPECT_EQ(BWCCMessageBox(nullptr, "d", "cap", MB_OK), IDOK);  // answers ran out
    ASSERT_EQ(script.Shown().size(), 3u);
    EXPECT_EQ(script.Shown()[0].Text, "a\n\rb");
    EXPECT_EQ(script.Shown()[0].Owner, p);
    EXPECT_EQ(script.Shown()[2].Style, MB_OK);
}

}  // namespace
