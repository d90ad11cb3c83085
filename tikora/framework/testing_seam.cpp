/*
 * Passes the framework's questions on to one installed TestingSeam object. With none installed,
 * each function gives the answer that means no script is at work, so callers can ask without
 * checking first.
 */
#include "testing_seam.h"

namespace fw {
namespace {

// Not owned: whoever installs the object must keep it alive while it is installed.
TestingSeam* seam = nullptr;

}  // namespace

void InstallTestingSeam(TestingSeam* installed) {
    seam = installed;
}

bool ScriptedMessageBox(Window* owner, const std::string& text, const std::string& caption,
                        unsigned style, int& answer) {
    return seam != nullptr && seam->AnswerMessageBox(owner, text, caption, style, answer);
}

bool RunDialogScriptStep(Dialog& dialog) {
    return seam != nullptr && seam->RunDialogStep(dialog);
}

bool TimerCreationAllowed() {
    // The default is true here, unlike in the other functions that return bool, because true means
    // the timer may go ahead.
    return seam == nullptr || seam->TimerCreationAllowed();
}

bool StartScriptedTimer(TimerObject& timer, unsigned id, unsigned ms) {
    return seam != nullptr && seam->StartTimer(timer, id, ms);
}

bool ScriptedTimerMillis(std::int64_t& now) {
    // Without a seam, now is left unwritten, so read it after a true result.
    return seam != nullptr && seam->TimerMillis(now);
}

void DelayScriptedTimer(TimerObject& timer, unsigned id, int ms) {
    if (seam != nullptr) seam->DelayTimer(timer, id, ms);
}

void KillScriptedTimer(TimerObject& timer, unsigned id) {
    if (seam != nullptr) seam->KillTimer(timer, id);
}

bool ScriptedFileDialog(OPENFILENAME& ofn, bool save, bool& chosen) {
    return seam != nullptr && seam->AnswerFileDialog(ofn, save, chosen);
}

void SaveGap(const std::string& folder) {
    if (seam != nullptr) seam->SaveGap(folder);
}

}  // namespace fw
