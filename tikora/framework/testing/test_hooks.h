#pragma once
// Test hooks: message boxes, modal dialogs and file dialogs answered by
// script, timers on a scripted clock or failing, the event loop run for a
// while, and what tests count and look at. Only tests link them
// (tikora_framework_testing); a script installs itself in the framework's
// seam while it lives. GoogleTest has its own ::testing, so write
// fw::testing:: in full.

#include <functional>
#include <string>
#include <vector>

#include "framework/dialog.h"
#include "framework/time_of_day.h"
#include "framework/window.h"

namespace fw::testing {

struct ShownBox {
    std::string Text;
    std::string Caption;
    unsigned Style = 0;
    Window* Owner = nullptr;
};

// While alive, message boxes are not shown: each takes the next answer
// (IDOK once the answers run out) and is recorded.
class MessageBoxScript {
  public:
    explicit MessageBoxScript(std::vector<int> answers = {});
    ~MessageBoxScript();
    MessageBoxScript(const MessageBoxScript&) = delete;
    MessageBoxScript& operator=(const MessageBoxScript&) = delete;
    const std::vector<ShownBox>& Shown() const;
};

// While alive, each modal dialog runs the next step once its window exists
// and its set-up ran; the step may press buttons, type, select. A dialog
// still open after its step, or one without a step, ends with IDCANCEL.
class DialogScript {
  public:
    explicit DialogScript(std::vector<std::function<void(Dialog&)>> steps);
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;
    int Opened() const;  // modal dialogs seen so far
};

struct ShownFileDialog {
    bool Save = false;
    std::string Title;
    std::string Proposed;  // File as the caller gave it
};

// While alive, file dialogs are not shown: each takes the next answer as the
// chosen path (an empty answer, or none left, cancels) and is recorded.
class FileDialogScript {
  public:
    explicit FileDialogScript(std::vector<std::string> answers);
    ~FileDialogScript();
    FileDialogScript(const FileDialogScript&) = delete;
    FileDialogScript& operator=(const FileDialogScript&) = delete;
    const std::vector<ShownFileDialog>& Shown() const;
};

// Called with a folder's name each time a save's walk to the document's
// folder has looked at it and is about to open it: a test may swap it for a
// link there. An empty action stops it.
void OnSaveGap(std::function<void(const std::string& folder)> action);

// The next `count` SetTimer calls fail; -1: every call until reset with 0.
void FailTimers(int count);

// While alive, timers set from then on run on `clock` instead of the host
// loop: Advance moves the clock on and delivers each timer as it falls due,
// in time order (every `ms` after it was set). One script at a time; timers
// it still holds when it ends stop firing.
class TimerScript {
  public:
    explicit TimerScript(ScriptedClock& clock);
    ~TimerScript();
    TimerScript(const TimerScript&) = delete;
    TimerScript& operator=(const TimerScript&) = delete;
    void Advance(int ms);
};

// fw::RunMessagesFor: the host event loop for `ms` milliseconds (timers fire,
// pending paints and deletions happen); 0: only what is already queued.
void ProcessEvents(int ms = 0);

// Runs the host event loop until `done` answers true (checked after each
// round of events) or `max_ms` have passed; returns `done`'s last answer. For
// waiting on a host timer without betting on how soon it fires.
bool ProcessEventsUntil(const std::function<bool()>& done, int max_ms = 5000);

// How often a window class name was registered.
int ClassRegistrations(const std::string& name);

// The titles of the menu bar's popups.
std::vector<std::string> MenuBarTexts(Window& window);
// The texts of popup `index` of the window's menu, window list included
// ("-" for a separator), and whether a command is enabled.
std::vector<std::string> MenuTexts(Window& window, int index);
bool MenuCommandEnabled(Window& window, int command);
// The item of popup `index` with this text (window list included): chooses
// it as the user would (false if there is none or it is disabled), or tells
// whether it shows a check mark.
bool ChooseMenuItem(Window& window, int index, const std::string& text);
bool MenuItemChecked(Window& window, int index, const std::string& text);
// Chooses a menu command as the user would (false if it is not in the menu
// or is disabled).
bool ChooseMenuCommand(Window& window, int command);

}  // namespace fw::testing
