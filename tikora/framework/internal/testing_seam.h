#pragma once
// Framework-internal: where the test library (tikora_framework_testing) plugs
// in. A program installs nothing, so every hook answers "not scripted" and
// the host does the work; only a test's scripts install a seam.

#include "framework/internal/framework_internal.h"

#include <cstdint>
#include <string>

namespace fw {

class Dialog;
struct OPENFILENAME;
class TimerObject;
class Window;

class TestingSeam {
  public:
    // True when a script answered the box (answer set), false to show it.
    virtual bool AnswerMessageBox(Window* owner, const std::string& text,
                                  const std::string& caption, unsigned style, int& answer) = 0;
    // Called once per modal dialog after its set-up; false: no script, the
    // dialog runs its own loop.
    virtual bool RunDialogStep(Dialog& dialog) = 0;
    // False when a test makes this SetTimer call fail.
    virtual bool TimerCreationAllowed() = 0;
    // Timers on a test's scripted clock: false while no timer script runs,
    // and the host loop runs the timer.
    virtual bool StartTimer(TimerObject& timer, unsigned id, unsigned ms) = 0;
    // The timer script's count of milliseconds; false while no script runs.
    virtual bool TimerMillis(std::int64_t& now) = 0;
    // Due once, `ms` from the script's now; never while ms < 0.
    virtual void DelayTimer(TimerObject& timer, unsigned id, int ms) = 0;
    virtual void KillTimer(TimerObject& timer, unsigned id) = 0;
    // True when a script answered the file dialog (chosen set, and on true
    // ofn.File the chosen path), false to show it.
    virtual bool AnswerFileDialog(OPENFILENAME& ofn, bool save, bool& chosen) = 0;
    // A save's walk to the document's folder looked at `folder` and is about
    // to open it: a test may swap it for a link there.
    virtual void SaveGap(const std::string& folder) = 0;

  protected:
    ~TestingSeam() = default;
};

// The test library installs its seam once; null takes it out again.
void InstallTestingSeam(TestingSeam* seam);

// What the framework asks; each answers as the host would while no seam is in.
bool ScriptedMessageBox(Window* owner, const std::string& text, const std::string& caption,
                        unsigned style, int& answer);
bool RunDialogScriptStep(Dialog& dialog);
bool TimerCreationAllowed();
bool StartScriptedTimer(TimerObject& timer, unsigned id, unsigned ms);
bool ScriptedTimerMillis(std::int64_t& now);
void DelayScriptedTimer(TimerObject& timer, unsigned id, int ms);
void KillScriptedTimer(TimerObject& timer, unsigned id);
bool ScriptedFileDialog(OPENFILENAME& ofn, bool save, bool& chosen);
void SaveGap(const std::string& folder);

}  // namespace fw
