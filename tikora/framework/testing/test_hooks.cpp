/*
 * Puts scripted answers and a scripted clock in place of what the framework would get from the
 * user and the host. Creating a script installs one shared Scripts object in the seam and fills a
 * file-level pointer. Framework calls then reach Scripts, which takes answers from the front of
 * that state and records what was asked, or returns false when the pointer is null. Timers are
 * queued instead, and fire from TimerScript::Advance. The remaining functions run the host event
 * loop or read and trigger a window's menu actions. The state is file-wide, so two scripts of one
 * kind cannot be alive together.
 */
#include "framework/testing/test_hooks.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <deque>

#include "class_registry.h"
#include "dialog_host.h"
#include "framework/application.h"
#include "framework/file_dialog.h"
#include "framework/mdi.h"
#include "host.h"
#include "menu_host.h"
#include "testing_seam.h"

namespace fw {
namespace {

// Answers are used up from the front, while shown keeps growing even after the answers have run
// out.
struct BoxScript {
    std::deque<int> answers;
    std::vector<testing::ShownBox> shown;
};
BoxScript* box_script = nullptr;

struct FileScript {
    std::deque<std::string> answers;
    std::vector<testing::ShownFileDialog> shown;
};
FileScript* file_script = nullptr;

// Not tied to a script object: the action stays in place until OnSaveGap replaces it, with an
// empty function meaning none.
std::function<void(const std::string&)> save_gap;

struct DlgScript {
    std::deque<std::function<void(Dialog&)>> steps;
    int opened = 0;
};
DlgScript* dialog_script = nullptr;

// A positive count runs down to 0 by itself; a negative one stays until FailTimers sets another
// value, so it can reach into the next test.
int timer_failures = 0;  // > 0 that many, < 0 all

// Timer and id together identify an entry, since two objects may use the same id. The object is
// not owned.
struct ScriptedTimer {
    TimerObject* timer;
    unsigned id;
    std::int64_t period;  // 0: due once (a delayed timer)
    std::int64_t due;     // on the script's own count of milliseconds
};
struct TimerScriptState {
    // Not owned, so it has to outlive the script. The script's count starts at 0 whatever this
    // clock reads; just the differences are passed on to it.
    ScriptedClock* clock;
    std::int64_t now = 0;
    std::vector<ScriptedTimer> timers;  // in the order they were set
};
TimerScriptState* timer_script = nullptr;

QMenuBar* BarOf(Window& window) {
    return window.HostOf() != nullptr ? window.HostOf()->menubar.data() : nullptr;
}

// Popup `index` of the menu bar as it is when it opens (window list included).
QMenu* PopupOf(Window& window, int index) {
    QMenuBar* bar = BarOf(window);
    if (bar == nullptr) return nullptr;
    // Nothing here really opens the popup, so the window list is brought up to date by hand before
    // the actions are read.
    if (auto* frame = dynamic_cast<MDIFrame*>(&window)) RefreshWindowList(*frame);
    const QList<QAction*> top = bar->actions();
    // The result is also null for an entry of the bar that has no popup of its own.
    return index < 0 || index >= top.size() ? nullptr : top[index]->menu();
}

// The text must match the action's exactly, including any & that marks a mnemonic. The first match
// wins.
QAction* PopupItem(Window& window, int index, const std::string& text) {
    if (QMenu* popup = PopupOf(window, index))
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && a->text().toStdString() == text) return a;
    return nullptr;
}

// The scripts' side of the framework's seam: installed by the first script,
// it answers "not scripted" whenever no script of that kind is alive.
class Scripts final : public TestingSeam {
  public:
    bool AnswerMessageBox(Window* owner, const std::string& text, const std::string& caption,
                          unsigned style, int& answer) override {
        if (box_script == nullptr) return false;
        // The owner is kept as a bare pointer, good for comparing but not for use once that window
        // is gone.
        box_script->shown.push_back({text, caption, style, owner});
        // With the single answer IDNO, the first box gives IDNO and the second falls back to this
        // IDOK.
        answer = IDOK;
        if (!box_script->answers.empty()) {
            answer = box_script->answers.front();
            box_script->answers.pop_front();
        }
        return true;
    }

    bool RunDialogStep(Dialog& dialog) override {
        if (dialog_script == nullptr) return false;
        // Counted before looking for a step, so dialogs without one are included in Opened.
        ++dialog_script->opened;
        if (!dialog_script->steps.empty()) {
            // The step leaves the queue before it runs, because it may open another modal dialog.
            // That one comes back into this function and must find the following step at the
            // front, not this one again.
            auto step = std::move(dialog_script->steps.front());
            dialog_script->steps.pop_front();
            if (step) step(dialog);
        }
        return true;
    }

    bool TimerCreationAllowed() override {
        if (timer_failures == 0) return true;
        // After FailTimers(2) two calls are refused and the third is allowed. A negative count is
        // left alone, so it keeps refusing.
        if (timer_failures > 0) --timer_failures;
        return false;
    }

    bool StartTimer(TimerObject& timer, unsigned id, unsigned ms) override {
        if (timer_script == nullptr) return false;
        // A period of 0 marks a timer that is due once, so a repeating timer gets at least 1 ms.
        // This also makes its due time move on at each firing, without which Advance would not
        // end. Set with 0 ms at time 40, it is first due at 41.
        const std::int64_t period = std::max(1u, ms);
        timer_script->timers.push_back({&timer, id, period, timer_script->now + period});
        return true;
    }

    bool TimerMillis(std::int64_t& now) override {
        if (timer_script == nullptr) return false;
        now = timer_script->now;
        return true;
    }

    void DelayTimer(TimerObject& timer, unsigned id, int ms) override {
        if (timer_script == nullptr) return;
        // The old entry goes first, so a delay replaces the timer's schedule instead of adding to
        // it. A negative ms just cancels. At time 100, a delay of 30 gives one firing at 130; a
        // delay of 0 is due at once but waits for the next Advance.
        KillTimer(timer, id);
        if (ms >= 0) timer_script->timers.push_back({&timer, id, 0, timer_script->now + ms});
    }

    void KillTimer(TimerObject& timer, unsigned id) override {
        if (timer_script == nullptr) return;
        std::erase_if(timer_script->timers,
                      [&](const ScriptedTimer& t) { return t.timer == &timer && t.id == id; });
    }

    bool AnswerFileDialog(OPENFILENAME& ofn, bool save, bool& chosen) override {
        if (file_script == nullptr) return false;
        // Recorded before File is overwritten below, so Proposed holds the caller's path and not
        // the answer.
        file_script->shown.push_back({save, ofn.Title, ofn.File});
        std::string answer;
        if (!file_script->answers.empty()) {
            answer = std::move(file_script->answers.front());
            file_script->answers.pop_front();
        }
        chosen = !answer.empty();
        // On cancel the caller's File stays as it was.
        if (chosen) ofn.File = std::move(answer);
        return true;
    }

    void SaveGap(const std::string& folder) override {
        if (save_gap) save_gap(folder);
    }
};

// Never destroyed: windows that outlive a test's statics may still ask it.
void InstallScripts() {
    static Scripts* const scripts = new Scripts;
    InstallTestingSeam(scripts);
}

}  // namespace

namespace testing {

TimerScript::TimerScript(ScriptedClock& clock) {
    InstallScripts();
    delete timer_script;
    timer_script = new TimerScriptState{&clock, 0, {}};
}

TimerScript::~TimerScript() {
    delete timer_script;
    timer_script = nullptr;
}

// With a 10 ms timer set at time 0, Advance(25) fires it at 10 and 20, then leaves the time at 25
// and the timer due at 30. A negative ms counts as 0, which still delivers what is due now.
void TimerScript::Advance(int ms) {
    TimerScriptState& s = *timer_script;
    const std::int64_t end = s.now + std::max(0, ms);
    // The search starts afresh each round, because a firing timer may have changed the list.
    for (;;) {
        // The earliest due; of two due together, the one set first.
        const auto next = std::min_element(
            s.timers.begin(), s.timers.end(),
            [](const ScriptedTimer& a, const ScriptedTimer& b) { return a.due < b.due; });
        if (next == s.timers.end() || next->due > end) break;
        // The clock moves before the timer fires, so its handler reads the time at which it was
        // due rather than the end of the whole span.
        s.clock->AdvanceMillis(next->due - s.now);
        s.now = next->due;
        // Copied out because erasing the entry makes next invalid.
        TimerObject* timer = next->timer;
        const unsigned id = next->id;
        // The list is settled before Fire: a handler that kills its own timer then removes the
        // entry for good, and next is not touched after the handler may have moved the entries.
        if (next->period == 0)
            s.timers.erase(next);
        else
            next->due += next->period;
        timer->Fire(id);  // may set or kill timers
    }
    s.clock->AdvanceMillis(end - s.now);
    s.now = end;
}

MessageBoxScript::MessageBoxScript(std::vector<int> answers) {
    InstallScripts();
    box_script = new BoxScript{{answers.begin(), answers.end()}, {}};
}
MessageBoxScript::~MessageBoxScript() {
    delete box_script;
    box_script = nullptr;
}
const std::vector<ShownBox>& MessageBoxScript::Shown() const {
    // The reference points into the script's state and ends with the script; copy the list to keep
    // it longer.
    return box_script->shown;
}

DialogScript::DialogScript(std::vector<std::function<void(Dialog&)>> steps) {
    InstallScripts();
    dialog_script = new DlgScript{{steps.begin(), steps.end()}, 0};
}
DialogScript::~DialogScript() {
    delete dialog_script;
    dialog_script = nullptr;
}
int DialogScript::Opened() const {
    return dialog_script->opened;
}

FileDialogScript::FileDialogScript(std::vector<std::string> answers) {
    InstallScripts();
    file_script = new FileScript{{answers.begin(), answers.end()}, {}};
}
FileDialogScript::~FileDialogScript() {
    delete file_script;
    file_script = nullptr;
}
const std::vector<ShownFileDialog>& FileDialogScript::Shown() const {
    return file_script->shown;
}

void OnSaveGap(std::function<void(const std::string& folder)> action) {
    InstallScripts();
    save_gap = std::move(action);
}

void FailTimers(int count) {
    InstallScripts();
    timer_failures = count;
}

void ProcessEvents(int ms) {
    RunMessagesFor(ms);
}

bool ProcessEventsUntil(const std::function<bool()>& done, int max_ms) {
    EnsureQtApplication();
    const QDeadlineTimer deadline(max_ms);
    // The condition is asked before the deadline, so one that already holds gives true even with
    // max_ms 0. A max_ms of -1 makes a deadline that does not expire.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        FlushDeletes();
    }
    return true;
}

int ClassRegistrations(const std::string& name) {
    return ClassRegistrationCount(name);
}

std::vector<std::string> MenuBarTexts(Window& window) {
    std::vector<std::string> out;
    if (QMenuBar* bar = BarOf(window))
        for (QAction* a : bar->actions()) out.push_back(a->text().toStdString());
    return out;
}

std::vector<std::string> MenuTexts(Window& window, int index) {
    std::vector<std::string> out;
    if (QMenu* popup = PopupOf(window, index))
        for (QAction* a : popup->actions())
            out.push_back(a->isSeparator() ? std::string("-") : a->text().toStdString());
    return out;
}

bool ChooseMenuItem(Window& window, int index, const std::string& text) {
    QAction* a = PopupItem(window, index, text);
    // Checked here so that the caller learns that a disabled item was not chosen.
    if (a == nullptr || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

bool MenuItemChecked(Window& window, int index, const std::string& text) {
    QAction* a = PopupItem(window, index, text);
    return a != nullptr && a->isChecked();
}

bool MenuCommandEnabled(Window& window, int command) {
    // Searches by command number from the bar itself, not through PopupOf, so the window list is
    // not refreshed first.
    QAction* a = FindCommand(BarOf(window), command);
    return a != nullptr && a->isEnabled();
}

bool ChooseMenuCommand(Window& window, int command) {
    QAction* a = FindCommand(BarOf(window), command);
    if (a == nullptr || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

}  // namespace testing
}  // namespace fw
