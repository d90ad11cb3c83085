// The frame: menu 100, ticks, stopwatch numbers, boxes, close all, ending.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "clockbase/no_icon_window.h"
#include "framework/application.h"
#include "framework/menu.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "resources/shell_resources.h"
#include "shell/clock_frame.h"
#include "stopwatch/stopwatch_window.h"

namespace {

using namespace tikora;

// One clock serves all tests here and is not set back between them, so a test that needs a
// definite time calls Set itself, and the others compare differences.
fw::ScriptedClock scripted({10, 0, 0, 0});
// Given to SetWaitFunction, so that waiting moves the scripted clock forward instead of taking
// real time.
void Advance(int ms) {
    scripted.AdvanceMillis(ms);
}

// A clock that writes its name into a shared log on every tick.
class LogClock : public TNoIconWindow {
  public:
    LogClock(fw::Window* parent, const char* title, std::vector<std::string>& log)
        : TNoIconWindow(parent, title), log_(log) {}
    // Clocks of one test share a log, so the order of its entries is the order in which they were
    // ticked.
    void Tick() override { log_.push_back(Attr.Title); }

  private:
    std::vector<std::string>& log_;
};

// A clock that can change only once clicked, and then in `Due` ms.
class WaitingClock : public LogClock {
  public:
    using LogClock::LogClock;
    // Until the click kNoChange tells the frame that no tick is needed. Afterwards each question
    // is answered with Due, counted from the moment of asking.
    std::int32_t MillisToNextChange() override { return clicked_ ? Due : kNoChange; }
    std::int32_t Due = kNextStep;

  protected:
    // Changes the flag and logs nothing, so an entry in the log can only come from a tick.
    void WMLButtonDown(fw::Msg&) override { clicked_ = true; }

  private:
    bool clicked_ = false;
};

// Notes the time each tick reads, and lets the clock run on meanwhile.
class ReadingClock : public TNoIconWindow {
  public:
    ReadingClock(fw::Window* parent, std::vector<fw::DosTime>& readings)
        : TNoIconWindow(parent, "reading"), readings_(readings) {}
    void Tick() override {
        fw::DosTime t;
        ReadTime(t.Hour, t.Minute, t.Second, t.Hundredths);
        readings_.push_back(t);
        // Were the clock read afresh for each child, two neighbours in a tick would differ by 3
        // hundredths.
        scripted.AdvanceMillis(30);
    }

  private:
    std::vector<fw::DosTime>& readings_;
};

class FrameTest : public ::testing::Test {
  protected:
    FrameTest() {
        // The clock and the wait function have to be in place before the frame is constructed,
        // because its constructor already waits for the next full second. Likewise the resources
        // are registered before LoadMenu asks for the menu.
        fw::InstallHostClock(&scripted);
        SetWaitFunction(&Advance);
        RegisterShellResources();
        frame = new TClockFrame("Tikora", fw::LoadMenu(kMainMenuId));
        app.MainWindow = frame;
        EXPECT_TRUE(app.MakeWindow(frame));
        frame->Show(fw::SW_SHOW);
        fw::testing::ProcessEvents();
    }
    ~FrameTest() override {
        // These hooks are global and outlive the fixture, so they are put back here for the tests
        // that follow.
        fw::testing::FailTimers(0);
        SetWaitFunction(nullptr);
        fw::InstallHostClock(nullptr);
    }
    LogClock* Open(const char* title) {
        auto* c = new LogClock(frame, title, log);
        EXPECT_TRUE(app.MakeWindow(c));
        return c;
    }

    // The frame's timer runs on the scripted clock (made before the frame).
    fw::testing::TimerScript timers{scripted};
    // Declared after timers and so destroyed before it, which keeps the timer script alive for as
    // long as the application exists.
    fw::Application app{"UHR"};
    TClockFrame* frame = nullptr;
    std::vector<std::string> log;
};

TEST_F(FrameTest, MenuHasEveryItemWithItsCommand) {
    EXPECT_EQ(fw::testing::MenuBarTexts(*frame),
              (std::vector<std::string>{"&Datei", "&Aktion", "&Fenster", "&Info"}));
    const std::vector<std::vector<std::string>> popups = {
        {"Datei &laden", "Datei &speichern", "Datei speichern &als", "-", "&Ende"},
        {"&Weltzeit", "&Stoppuhr", "-", "&Anwender", "&Relax", "-", "&Satelliten Uhr"},
        {"&Nebeneinander", "&Überlappend", "&Alle Schließen", "&Symbole anordnen"},
        {"&Hilfe", "-", "&Info über Uhr"}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(fw::testing::MenuTexts(*frame, i), popups[i]) << i;
    struct Case {
        int command;
        bool enabled;
    };
    // The fixture opens no clock, so this shows the commands enabled on an empty frame, those for
    // arranging windows included.
    const Case commands[] = {{101, true},   {102, true},   {103, true},   {100, true},
                             {200, true},   {202, true},   {203, true},   {204, true},
                             {201, true},   {24336, true}, {24337, true}, {24338, true},
                             {24335, true}, {402, true},   {403, true}};
    for (const Case& c : commands)
        EXPECT_EQ(fw::testing::MenuCommandEnabled(*frame, c.command), c.enabled) << c.command;
}

TEST_F(FrameTest, FrameGeometryAndClass) {
    EXPECT_EQ(frame->GetTitle(), "Tikora");
    EXPECT_EQ(frame->Attr.X, 50);
    EXPECT_EQ(frame->Attr.Y, 30);
    EXPECT_EQ(frame->Attr.Width, 580);
    EXPECT_EQ(frame->Attr.Height, 400);
    fw::WindowClass wc;
    frame->GetWindowClass(wc);
    EXPECT_EQ(wc.Background, fw::RGB(0, 0, 0));
    EXPECT_EQ(wc.Icon, "UHRICON");
    EXPECT_EQ(frame->StopwatchCount, 1);
}

TEST_F(FrameTest, ConstructionAlignsTheSystemSecond) {
    // At 42 hundredths past the second the constructor has 580 ms to wait, which Advance adds to
    // the clock. The frame is only constructed, not made, so the alignment cannot come from
    // MakeWindow.
    scripted.Set({9, 30, 15, 42});
    TClockFrame aligned("Tikora", nullptr);
    EXPECT_EQ(fw::GetTime(), (fw::DosTime{9, 30, 16, 0}));
}

TEST_F(FrameTest, TimerTicksEveryChildInCreationOrderAndNotTheAboutBox) {
    Open("a");
    // Opened between two clocks, so the box sits in the middle of the frame's children and must be
    // passed over without ending the round.
    frame->CmAbout();
    LogClock* b = Open("b");
    // A clock without parent (as the satellite clock) is not the frame's to tick.
    auto* popup = new LogClock(nullptr, "popup", log);
    popup->Attr.Style = fw::WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(popup));
    Open("c");
    frame->SendMessage(fw::WM_TIMER, 7, 99);  // id and parameters do not matter
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
    log.clear();
    b->CloseWindow();
    frame->SendMessage(fw::WM_TIMER);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c"}));
}

TEST_F(FrameTest, TheFramesOwnTimerDrivesTheTicks) {
    Open("a");
    Open("b");
    // One millisecond short of the first 50 ms step, to show that the tick comes neither early nor
    // at once.
    timers.Advance(49);
    EXPECT_TRUE(log.empty());
    timers.Advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
    // Another 950 ms bring 19 steps, and 19 * 2 entries added to the first 2 make 40.
    timers.Advance(950);
    EXPECT_EQ(log.size(), 40u);  // every 50 ms: 20 ticks a second for each
}

// Nothing to show, nothing to wake for: the about box and a clock that waits
// for a click leave the frame asleep; the click wakes it at the next step.
TEST_F(FrameTest, SleepsUntilAChildCanChangeAndWakesWhenAClickChangesThat) {
    frame->CmAbout();
    auto* waiting = new WaitingClock(frame, "waiting", log);
    ASSERT_TRUE(app.MakeWindow(waiting));
    timers.Advance(1'000);
    EXPECT_TRUE(log.empty());
    // Puts the click at 1020 ms, between the steps at 1000 and 1050. The tick is expected at 1050,
    // 30 ms after the click, so the steps keep to their grid and do not start anew with the click.
    timers.Advance(20);
    waiting->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    timers.Advance(29);
    EXPECT_TRUE(log.empty()) << "not before the next step";
    timers.Advance(1);
    EXPECT_EQ(log.size(), 1u);
}

// A child that can change every 200 ms is ticked every 200 ms, not at every
// one of the 50 ms steps.
TEST_F(FrameTest, TicksOnlyAtTheStepsWhenAChildIsDue) {
    auto* waiting = new WaitingClock(frame, "waiting", log);
    waiting->Due = 200;
    ASSERT_TRUE(app.MakeWindow(waiting));
    waiting->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    // 1000 / 200 gives 5 ticks, where waking at every step would give 20.
    timers.Advance(1'000);
    EXPECT_EQ(log.size(), 5u);
}

// Running stopwatches wake the frame when one of them shows its next second,
// and the readings that let each count again come from the others' ticks:
// four watches started a fifth of a second apart, four ticks a second.
TEST_F(FrameTest, RunningStopwatchesWakeTheFrameOnlyForTheirSeconds) {
    auto* spy = new WaitingClock(frame, "spy", log);  // never due: only counts ticks
    ASSERT_TRUE(app.MakeWindow(spy));
    std::vector<stopwatch::TStopwatchWindow*> watches;
    timers.Advance(200);
    for (int i = 0; i < 4; ++i) {
        frame->CmStopwatch();
        // A new window is appended to the children, so the last one is the stopwatch just opened
        // and the cast holds.
        watches.push_back(static_cast<stopwatch::TStopwatchWindow*>(frame->Children().back()));
        // The left click starts the watch. The four starts fall at 200, 400, 600 and 800 ms.
        watches.back()->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
        timers.Advance(200);
    }
    // Runs on to 2000 ms before the log is cleared, so that the count below covers only the steady
    // state with all four watches running.
    timers.Advance(1'000);
    log.clear();
    timers.Advance(3'000);
    EXPECT_EQ(log.size(), 12u);
    // At 5000 ms the first watch has run 4.8 s and the last 4.2 s, so all of them show 4. The 12
    // ticks above are four watches times three seconds.
    for (const auto* watch : watches) EXPECT_EQ(watch->TimeKeeper->Second, 4);
}

TEST_F(FrameTest, EveryChildOfOneTickReadsTheSameTime) {
    std::vector<fw::DosTime> readings;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(app.MakeWindow(new ReadingClock(frame, readings)));
    frame->SendMessage(fw::WM_TIMER);
    ASSERT_EQ(readings.size(), 3u);
    EXPECT_EQ(readings[1], readings[0]);
    EXPECT_EQ(readings[2], readings[0]);
    frame->SendMessage(fw::WM_TIMER);
    ASSERT_EQ(readings.size(), 6u);
    // Three readings of 30 ms each move the clock by 90 ms, which is 9 hundredths. The remainder
    // covers the turn of a second, as from 95 to 4.
    EXPECT_EQ(readings[3].Hundredths, (readings[0].Hundredths + 9) % 100)
        << "the next tick reads anew";
}

TEST_F(FrameTest, StopwatchTitlesHaveTwoDigitsUpTo99) {
    struct Case {
        int count;
        const char* title;
    };
    // Two digits are a minimum and not a limit: 9 is padded to 09, while 100 and 1234 appear in
    // full.
    const Case cases[] = {{1, "Stoppuhr 01"},  {9, "Stoppuhr 09"},    {10, "Stoppuhr 10"},
                          {99, "Stoppuhr 99"}, {100, "Stoppuhr 100"}, {1234, "Stoppuhr 1234"}};
    for (const Case& c : cases) EXPECT_EQ(StopwatchTitle(c.count), c.title) << c.count;
}

TEST_F(FrameTest, StopwatchNumbersOnlyGrow) {
    fw::testing::MessageBoxScript quiet;
    frame->CmStopwatch();
    frame->CmStopwatch();
    EXPECT_EQ(frame->StopwatchCount, 3);
    std::vector<fw::Window*> open = frame->MDIChildren();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[0]->GetTitle(), "Stoppuhr 01");
    // Closes number 02. The next watch is still 03, since the counter does not go back and gaps
    // are not filled.
    open[1]->CloseWindow();
    frame->CmStopwatch();
    open = frame->MDIChildren();
    ASSERT_EQ(open.size(), 2u);
    EXPECT_EQ(open[1]->GetTitle(), "Stoppuhr 03");
    // The window list hangs at the end of "&Datei", not of "&Fenster".
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 0),
              (std::vector<std::string>{"Datei &laden", "Datei &speichern", "Datei speichern &als",
                                        "-", "&Ende", "-", "&1 Stoppuhr 01", "&2 Stoppuhr 03"}));
    EXPECT_EQ(fw::testing::MenuTexts(*frame, 2).size(), 4u);
}

// The counter is 16 bits: at its largest it stays there rather than turning
// negative, which no document could hold.
TEST_F(FrameTest, StopwatchCountStopsAtItsLargestValue) {
    fw::testing::MessageBoxScript quiet;
    // The first watch takes 32766 and raises the counter to 32767. The two after it find it at the
    // limit and leave it there, so from then on titles repeat.
    frame->StopwatchCount = 32766;
    frame->CmStopwatch();
    frame->CmStopwatch();
    frame->CmStopwatch();
    EXPECT_EQ(frame->StopwatchCount, 32767);
    const std::vector<fw::Window*> open = frame->MDIChildren();
    ASSERT_EQ(open.size(), 3u);
    EXPECT_EQ(open[0]->GetTitle(), "Stoppuhr 32766");
    EXPECT_EQ(open[2]->GetTitle(), "Stoppuhr 32767");
}

TEST_F(FrameTest, CloseAllLeavesTheAboutBox) {
    Open("a");
    Open("b");
    frame->CmAbout();
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, fw::CM_CLOSECHILDREN));
    EXPECT_TRUE(frame->MDIChildren().empty());
    // The box is among Children() but not among MDIChildren(), and only the latter are closed by
    // the command.
    ASSERT_EQ(frame->Children().size(), 1u);
    EXPECT_NE(dynamic_cast<TAboutBox*>(frame->Children()[0]), nullptr);
    EXPECT_TRUE(frame->Children()[0]->IsWindow());
    timers.Advance(100);  // the box ignores the frame's ticks
    ASSERT_EQ(frame->Children().size(), 1u);
    auto* box = dynamic_cast<TAboutBox*>(frame->Children()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsWindow());
    EXPECT_EQ(box->GetTitle(), "Tikora");
    EXPECT_EQ(box->GetDlgItemText(103), "Zeit im Griff");
}

TEST_F(FrameTest, AboutBoxIsModelessOnInfoboxAndClosesWithOk) {
    frame->CmAbout();
    frame->CmAbout();  // several may be open
    ASSERT_EQ(frame->Children().size(), 2u);
    auto* box = dynamic_cast<TAboutBox*>(frame->Children()[0]);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsModal());
    EXPECT_EQ(box->GetTitle(), "Tikora");
    EXPECT_EQ(box->GetDlgItemText(103), "Zeit im Griff");
    // Takes away the first box, so index 0 below is the second one, which is closed by its button
    // instead.
    box->PressEscape();
    ASSERT_EQ(frame->Children().size(), 1u);
    static_cast<TAboutBox*>(frame->Children()[0])->PressButton(fw::IDOK);
    EXPECT_TRUE(frame->Children().empty());
}

TEST_F(FrameTest, UserAndHelpBoxesShowTheirTexts) {
    struct Case {
        int command;
        const char* caption;
        const char* text;
    };
    const Case cases[] = {
        {CM_USER, "Tikora Anwender",
         "Hier wäre beispielsweise der Platz für alle kundenspezifische Applikationen, in denen "
         "nach Pflichtenheft Programme implementiert werden."},
        {CM_HELP, "Hilfe Hinweis!",
         "Stoppuhr- und Alarmzeitenfenster werden mit\n\rder rechten Maustaste gesetzt. Die "
         "Satellit-\n\renuhr stoppt mit der rechten Maustaste."}};
    for (const Case& c : cases) {
        // Made anew for each case, so Shown() holds only the box of the command just chosen.
        fw::testing::MessageBoxScript boxes;
        ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, c.command));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Caption, c.caption);
        EXPECT_EQ(boxes.Shown()[0].Text, c.text);
        EXPECT_EQ(boxes.Shown()[0].Style, fw::MB_OK);
        EXPECT_EQ(boxes.Shown()[0].Owner, frame);
    }
}

TEST_F(FrameTest, EndDestroysTheFrameKillsItsTimerAndQuits) {
    Open("a");
    ASSERT_TRUE(fw::testing::ChooseMenuCommand(*frame, CM_EXIT));
    EXPECT_FALSE(frame->IsWindow());
    // False because the timer is already gone, killed when the frame was destroyed.
    EXPECT_FALSE(frame->KillTimer(0));
    EXPECT_TRUE(fw::QuitPosted());
    log.clear();
    // Goes past two 50 ms steps, at which a timer still running would have ticked.
    timers.Advance(120);
    fw::testing::ProcessEvents();
    EXPECT_TRUE(log.empty());
}

TEST(ClockApp, CancelInTheTimerBoxEndsTheProgramBeforeTheLoop) {
    fw::InstallHostClock(&scripted);
    SetWaitFunction(&Advance);
    // The answers are used in turn. Retry meets a second failure and brings up a second box, and
    // Cancel in that one ends the program.
    fw::testing::MessageBoxScript boxes({fw::IDRETRY, fw::IDCANCEL});
    // Has to come before Run, so that the frame's first request for a timer already fails. The
    // setting is global and is taken back after the run.
    fw::testing::FailTimers(-1);
    TClockApp app("UHR");
    EXPECT_EQ(app.Name(), "UHR");
    EXPECT_EQ(app.Run(), 0);
    fw::testing::FailTimers(0);
    EXPECT_EQ(boxes.Shown().size(), 2u);
    SetWaitFunction(nullptr);
    fw::InstallHostClock(nullptr);
}

}  // namespace
