/*
 * Runs the main frame: menu commands open clock windows and load or save layout documents, and one
 * timer drives the child clocks. A timer message ticks the children, notes the step reached and
 * arms the timer for the earliest moment at which a child can change. A child that changes its
 * plans has the timer armed anew through ChildChanged. The application registers the resources
 * first, then builds the frame and hands it the start document, which the frame loads through a
 * message posted to itself.
 */
#include "shell/clock_frame.h"

#include "analogue/analog_clock.h"
#include "clockbase/no_icon_window.h"
#include "framework/file_dialog.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "framework/post_message.h"
#include "framework/time_of_day.h"
#include "relax/relax_window.h"
#include "resources/shell_resources.h"
#include "satellite/satellite_clock.h"
#include "shell/layout_file.h"
#include "shell/tick_steps.h"
#include "stopwatch/stopwatch_window.h"

namespace tikora {
namespace {

// Not in the menu: posted by the set-up, so the start document is loaded
// once the frame is on the screen.
constexpr int CM_LOADSTARTDOCUMENT = 104;

// The file dialogs of the three document commands.
fw::OPENFILENAME DocumentDialog(TClockFrame& frame, const char* title) {
    fw::OPENFILENAME ofn;
    ofn.Owner = &frame;
    ofn.Title = title;
    ofn.Filters = {{"Tikora-Anordnungen", "*.tikora"}, {"Alle Dateien", "*"}};
    ofn.DefExt = "tikora";
    // Starts the dialog at the current document, or with no name before the first one.
    ofn.File = frame.DocumentPath;
    return ofn;
}

}  // namespace

// Up to 99 the number has two digits: 7 gives "07". A negative number or one from 100 on takes the
// plain path below.
std::string StopwatchTitle(int count) {
    if (count >= 0 && count < 100) {
        std::string title = "Stoppuhr ";
        title += static_cast<char>('0' + count / 10);
        title += static_cast<char>('0' + count % 10);
        return title;
    }
    return "Stoppuhr " + std::to_string(count);
}

TClockFrame::TClockFrame(const char* title, const fw::MenuTemplate* menu)
    : fw::MDIFrame(title, menu) {
    Attr.X = 50;
    Attr.Y = 30;
    Attr.Width = 580;
    Attr.Height = 400;
    StopwatchCount = 1;
    // Runs in the constructor, so it is done before SetupWindow starts the timer.
    AlignSystemSecond();
}

void TClockFrame::GetWindowClass(fw::WindowClass& wc) const {
    // The base class fills the structure first; the frame then replaces only the background and
    // the icon.
    fw::MDIFrame::GetWindowClass(wc);
    wc.Background = fw::RGB(0, 0, 0);
    wc.Icon = "UHRICON";
}

void TClockFrame::SetupWindow() {
    fw::MDIFrame::SetupWindow();
    StartTimer(*this);
    // ArmTimer measures from this start and from last_step_, so both must be set before it is
    // called.
    timer_start_ = TimerClockMillis();
    last_step_ = 0;
    ArmTimer();
    if (!StartDocument.empty()) fw::PostMessage(*this, fw::WM_COMMAND, CM_LOADSTARTDOCUMENT);
}

void TClockFrame::TickChildren() {
    // Held for the whole round, so that clocks ticked one after another show the same time.
    const fw::HoldTime one_reading;
    // The children as they are now, kept on top of the list of those being
    // ticked: a tick may open a modal dialog whose loop changes the children
    // and ticks them again. One list that keeps its room: a frame tick costs
    // no allocation however many children there are.
    const std::size_t first = ticking_.size();
    // A nested tick appends its own range and cuts it off again. With three children the outer
    // range is 0 to 3 and the nested one 3 to 6, after which the size is back to 3. The loop uses
    // indices because such an append can move the vector's storage.
    ticking_.insert(ticking_.end(), Children().begin(), Children().end());
    const std::size_t past = ticking_.size();
    for (std::size_t i = first; i < past; ++i)
        if (auto* clock = dynamic_cast<TNoIconWindow*>(ticking_[i])) clock->Tick();
    ticking_.resize(first);
}

void TClockFrame::WMTimer(fw::Msg&) {
    TickChildren();
    // Read after the ticks, so steps that passed during a long tick count as done. ArmTimer needs
    // this value, hence the order.
    last_step_ = StepAt(MillisSinceTimerStart());
    ArmTimer();
}

// Which child changed does not matter, since ArmTimer asks every child again.
void TClockFrame::ChildChanged(fw::Window&) {
    ArmTimer();
}

void TClockFrame::ArmTimer() {
    const fw::HoldTime one_reading;
    // A negative value means that no change is known yet. With answers of 300, none and 120 it
    // becomes 300, stays, then becomes 120; 0 is a valid answer and means now.
    std::int32_t earliest = TNoIconWindow::kNoChange;
    for (fw::Window* child : Children()) {
        auto* clock = dynamic_cast<TNoIconWindow*>(child);
        if (clock == nullptr) continue;  // the about box never changes
        const std::int32_t next = clock->MillisToNextChange();
        if (next >= 0 && (earliest < 0 || next < earliest)) earliest = next;
    }
    if (earliest < 0) {
        // No child will change by itself, so the timer rests until ChildChanged arms it again.
        DelayTimer(0, fw::Window::kNoTimerDue);
        return;
    }
    // The children answer in milliseconds from now; this turns the earliest answer into a delay
    // that ends on a step of the timer, counted from its start and past the last step.
    const std::int64_t delay = DelayToStep(MillisSinceTimerStart(), last_step_, earliest);
    DelayTimer(0, static_cast<int>(delay));
}

std::int64_t TClockFrame::MillisSinceTimerStart() const {
    return TimerClockMillis() - timer_start_;
}

void TClockFrame::WMDestroy(fw::Msg& msg) {
    // Stopped before the base class takes the window down.
    KillTimer(0);
    fw::MDIFrame::WMDestroy(msg);
}

void TClockFrame::WMCommand(fw::Msg& msg) {
    switch (msg.WParam) {
        case CM_EXIT:
            CmExit();
            break;
        case CM_FILEOPEN:
            CmFileOpen();
            break;
        case CM_FILESAVE:
            CmFileSave();
            break;
        case CM_FILESAVEAS:
            CmFileSaveAs();
            break;
        case CM_LOADSTARTDOCUMENT:
            // The path is taken over only after a successful load, so a later save does not write
            // to a file that was never read.
            if (LoadLayoutFile(*this, StartDocument)) DocumentPath = StartDocument;
            break;
        case CM_WORLDTIME:
            CmWorldTime();
            break;
        case CM_STOPWATCH:
            CmStopwatch();
            break;
        case CM_USER:
            CmUser();
            break;
        case CM_RELAX:
            CmRelax();
            break;
        case CM_SATELLITE:
            CmSatellite();
            break;
        case CM_HELP:
            CmHelp();
            break;
        case CM_ABOUT:
            CmAbout();
            break;
        default:
            // The base frame gets the rest, among them the commands that tile, cascade, arrange
            // and close the children.
            fw::MDIFrame::WMCommand(msg);
            break;
    }
}

// The commands pass a newly made window here and keep no pointer to it.
void TClockFrame::Open(fw::Window* window) {
    if (fw::Application* app = fw::Application::Current()) app->MakeWindow(window);
}

void TClockFrame::CmFileOpen() {
    fw::OPENFILENAME ofn = DocumentDialog(*this, "Datei laden");
    // Evaluated left to right: a cancelled dialog loads nothing, and a failed load keeps the old
    // document path.
    if (fw::GetOpenFileName(ofn) && LoadLayoutFile(*this, ofn.File)) DocumentPath = ofn.File;
}

void TClockFrame::CmFileSave() {
    if (DocumentPath.empty())
        CmFileSaveAs();
    else
        SaveLayoutFile(*this, DocumentPath);
}

void TClockFrame::CmFileSaveAs() {
    fw::OPENFILENAME ofn = DocumentDialog(*this, "Datei speichern als");
    // The new name becomes the current document only once the file has been written.
    if (fw::GetSaveFileName(ofn) && SaveLayoutFile(*this, ofn.File)) DocumentPath = ofn.File;
}

void TClockFrame::CmWorldTime() {
    Open(new analogue::TAnalogClock(this, "Ortszeit"));
}

void TClockFrame::CmStopwatch() {
    // The title is built before the counter moves on: the first stopwatch is "Stoppuhr 01" and
    // leaves the counter at 2.
    const std::string title = StopwatchTitle(StopwatchCount);
    // At its largest the counter stays, so that a document can still hold it.
    if (StopwatchCount < INT16_MAX) ++StopwatchCount;
    Open(new stopwatch::TStopwatchWindow(this, title.c_str()));
}

void TClockFrame::CmRelax() {
    Open(new relax::TRelaxWindow(this, "Relax mal !"));
}

// A top-level popup of its own: not a child of the frame, never ticked by it.
void TClockFrame::CmSatellite() {
    Open(new satellite::TSatelliteClock(nullptr, nullptr));
}

void TClockFrame::CmUser() {
    std::string text;
    text += "Hier wäre beispielsweise der Platz für alle ";
    text += "kundenspezifische Applikationen, in denen ";
    text += "nach Pflichtenheft Programme implementiert werden.";
    fw::BWCCMessageBox(this, text.c_str(), "Tikora Anwender", fw::MB_OK);
}

void TClockFrame::CmHelp() {
    fw::BWCCMessageBox(this,
                       "Stoppuhr- und Alarmzeitenfenster werden mit\n\rder rechten Maustaste "
                       "gesetzt. Die Satellit-\n\renuhr stoppt mit der rechten Maustaste.",
                       "Hilfe Hinweis!", fw::MB_OK);
}

void TClockFrame::CmAbout() {
    // Belongs to the frame, but as a dialog it is no TNoIconWindow, so the loops in TickChildren
    // and ArmTimer pass over it.
    Open(new TAboutBox(this, kInfoBoxName));
}

void TClockFrame::CmExit() {
    CloseWindow();
}

TAboutBox::TAboutBox(fw::Window* parent, const char* resource_name)
    : fw::Dialog(parent, resource_name) {}

TClockApp::TClockApp(const char* name) : fw::Application(name) {
    // Must come before InitMainWindow, which loads the main menu from these resources.
    RegisterShellResources();
}

void TClockApp::InitMainWindow() {
    auto* frame = new TClockFrame("Tikora", fw::LoadMenu(kMainMenuId));
    // Set before the window is made, because SetupWindow looks at it once to decide whether to
    // post the load command.
    frame->StartDocument = StartDocument;
    MainWindow = frame;
}

}  // namespace tikora
