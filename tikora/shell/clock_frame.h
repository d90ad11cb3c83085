#pragma once
// The application object "UHR", the MDI frame "Tikora" with its menu and its
// 50 ms timer that ticks every child, and the about box.

#include <cstdint>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/mdi.h"

namespace tikora {

// "Stoppuhr 01" .. "Stoppuhr 99"; from 100 on the whole number, since two
// digit characters cannot hold it.
std::string StopwatchTitle(int count);

class TClockFrame : public fw::MDIFrame {
  public:
    TClockFrame(const char* title, const fw::MenuTemplate* menu);

    // The number the next stopwatch gets; it only grows.
    std::int16_t StopwatchCount = 1;
    // The layout document loaded or saved last; empty before the first.
    std::string DocumentPath;
    // A document to load once the frame is shown (the command line's).
    std::string StartDocument;

    void GetWindowClass(fw::WindowClass& wc) const override;

    // Tick on every child object in creation order, all on one reading of the clock.
    void TickChildren();

    // A child may show something new at another moment: arm the timer anew.
    void ChildChanged(fw::Window& child) override;

    // Menu commands.
    void CmFileOpen();
    void CmFileSave();
    void CmFileSaveAs();
    void CmWorldTime();
    void CmStopwatch();
    void CmUser();
    void CmRelax();
    void CmSatellite();
    void CmHelp();
    void CmAbout();
    void CmExit();

  protected:
    void SetupWindow() override;
    void WMTimer(fw::Msg& msg) override;
    void WMDestroy(fw::Msg& msg) override;
    void WMCommand(fw::Msg& msg) override;

  private:
    // Hands a new window to the application's make-window operation.
    void Open(fw::Window* window);
    // Arms the timer for the first step at which a child can change; none
    // when no child can before an event.
    void ArmTimer();
    std::int64_t MillisSinceTimerStart() const;

    std::int64_t timer_start_ = 0;      // on the timers' clock
    std::int64_t last_step_ = 0;        // the step of the latest tick
    std::vector<fw::Window*> ticking_;  // the children of each tick under way
};

class TAboutBox : public fw::Dialog {
  public:
    TAboutBox(fw::Window* parent, const char* resource_name);
};

class TClockApp : public fw::Application {
  public:
    explicit TClockApp(const char* name);
    void InitMainWindow() override;

    // Handed to the frame: the layout document it opens at start, if any.
    std::string StartDocument;
};

}  // namespace tikora
