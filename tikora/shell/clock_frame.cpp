#include "shell/clock_frame.h"

#include "analogue/analog_clock.h"
#include "framework/menu.h"
#include "framework/message_box.h"
#include "resources/shell_resources.h"
#include "satellite/satellite_clock.h"
#include "shell/no_icon_window.h"
#include "stopwatch/stopwatch_window.h"

namespace tikora {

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
    AlignSystemSecond();
}

void TClockFrame::GetWindowClass(fw::WindowClass& wc) const {
    fw::MDIFrame::GetWindowClass(wc);
    wc.Background = fw::RGB(0, 0, 0);
    wc.Icon = "UHRICON";
}

void TClockFrame::SetupWindow() {
    fw::MDIFrame::SetupWindow();
    StartTimer(*this);
}

void TClockFrame::TickChildren() {
    // A copy: a tick may open a modal dialog whose loop changes the children.
    const std::vector<fw::Window*> children = Children();
    for (fw::Window* child : children)
        if (auto* clock = dynamic_cast<TNoIconWindow*>(child)) clock->Tick();
}

void TClockFrame::WMTimer(fw::Msg&) {
    TickChildren();
}

void TClockFrame::WMDestroy(fw::Msg& msg) {
    KillTimer(0);
    fw::MDIFrame::WMDestroy(msg);
}

void TClockFrame::WMCommand(fw::Msg& msg) {
    switch (msg.WParam) {
        case CM_EXIT:
            CmExit();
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
            fw::MDIFrame::WMCommand(msg);
            break;
    }
}

void TClockFrame::Open(fw::Window* window) {
    if (fw::Application* app = fw::Application::Current()) app->MakeWindow(window);
}

void TClockFrame::CmWorldTime() {
    Open(new analogue::TAnalogClock(this, "Ortszeit"));
}

void TClockFrame::CmStopwatch() {
    const std::string title = StopwatchTitle(StopwatchCount);
    ++StopwatchCount;
    Open(new stopwatch::TStopwatchWindow(this, title.c_str()));
}

// The relax animation is not built yet.
void TClockFrame::CmRelax() {}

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
    Open(new TAboutBox(this, kInfoBoxName));
}

void TClockFrame::CmExit() {
    CloseWindow();
}

TAboutBox::TAboutBox(fw::Window* parent, const char* resource_name)
    : fw::Dialog(parent, resource_name) {}

TClockApp::TClockApp(const char* name) : fw::Application(name) {
    RegisterShellResources();
}

void TClockApp::InitMainWindow() {
    MainWindow = new TClockFrame("Tikora", fw::LoadMenu(kMainMenuId));
}

}  // namespace tikora
