/*
 * Lets tests answer message boxes and dialogs, drive timers by hand, run the event loop and
 * operate menus. Each kind of script is a global pointer that a script object sets in its
 * constructor and clears in its destructor; while it is null, the matching seam function reports
 * false or does nothing and the framework goes its normal way. The menu functions work on the real
 * QActions of the window's menu bar. The globals have no locking, so all of this belongs on one
 * thread.
 */
#include "framework/test_hooks.h"

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <cstdint>
#include <deque>

#include "framework/class_registry.h"
#include "framework/dialog_host.h"
#include "framework/gdi/text_masks.h"
#include "framework/host.h"
#include "framework/mdi.h"
#include "framework/menu_host.h"
#include "framework/test_hooks_host.h"

namespace fw {
namespace {

struct BoxScript {
    std::deque<int> answers;
    std::vector<testing::ShownBox> shown;
};
BoxScript* box_script = nullptr;

struct DlgScript {
    std::deque<std::function<void(Dialog&)>> steps;
    int opened = 0;
};
DlgScript* dialog_script = nullptr;

int timer_failures = 0;  // > 0 that many, < 0 all

// An entry is identified by timer object and id together. The object is not owned: a window's host
// kills its timers before it lets the object go, which removes their entries here.
struct ScriptedTimer {
    TimerObject* timer;
    unsigned id;
    std::int64_t period;  // 0: due once (a delayed timer)
    std::int64_t due;     // on the script's own count of milliseconds
};
struct TimerScriptState {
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
    // The window list is brought up to date before the actions are read, as the refresh may change
    // them.
    if (auto* frame = dynamic_cast<MDIFrame*>(&window)) RefreshWindowList(*frame);
    const QList<QAction*> top = bar->actions();
    return index < 0 || index >= top.size() ? nullptr : top[index]->menu();
}

// The text must match exactly, including any & that marks a mnemonic; the first match wins.
QAction* PopupItem(Window& window, int index, const std::string& text) {
    if (QMenu* popup = PopupOf(window, index))
        for (QAction* a : popup->actions())
            if (!a->isSeparator() && a->text().toStdString() == text) return a;
    return nullptr;
}

}  // namespace

bool ScriptedMessageBox(Window* owner, const std::string& text, const std::string& caption,
                        unsigned style, int& answer) {
    if (box_script == nullptr) return false;
    box_script->shown.push_back({text, caption, style, owner});
    // Once the answers are used up, every further box gets IDOK, whatever its buttons.
    answer = IDOK;
    if (!box_script->answers.empty()) {
        answer = box_script->answers.front();
        box_script->answers.pop_front();
    }
    return true;
}

bool RunDialogScriptStep(Dialog& dialog) {
    if (dialog_script == nullptr) return false;
    ++dialog_script->opened;
    if (!dialog_script->steps.empty()) {
        // Taken off the queue before it runs, so a dialog opened from within this step gets the
        // next step and not the same one again. An empty step, or none left, still counts the
        // dialog as opened.
        auto step = std::move(dialog_script->steps.front());
        dialog_script->steps.pop_front();
        if (step) step(dialog);
    }
    return true;
}

// TimerObject::Start asks this before it kills the old timer of the same id, so a refused start
// leaves that one running. After FailTimers(2) two starts fail and the third succeeds; a negative
// count never runs out.
bool TimerCreationAllowed() {
    if (timer_failures == 0) return true;
    if (timer_failures > 0) --timer_failures;
    return false;
}

bool StartScriptedTimer(TimerObject& timer, unsigned id, unsigned ms) {
    if (timer_script == nullptr) return false;
    // At least 1 ms: with a period of 0 the entry would pass for a one-shot timer.
    const std::int64_t period = std::max(1u, ms);
    timer_script->timers.push_back({&timer, id, period, timer_script->now + period});
    return true;
}

bool ScriptedTimerMillis(std::int64_t& now) {
    if (timer_script == nullptr) return false;
    now = timer_script->now;
    return true;
}

// Replaces the entry by a one-shot one at the end of the list, so it now fires after others due at
// the same time. A negative delay only removes it; the TimerObject still knows the id and can
// delay it again.
void DelayScriptedTimer(TimerObject& timer, unsigned id, int ms) {
    if (timer_script == nullptr) return;
    KillScriptedTimer(timer, id);
    if (ms >= 0) timer_script->timers.push_back({&timer, id, 0, timer_script->now + ms});
}

void KillScriptedTimer(TimerObject& timer, unsigned id) {
    if (timer_script == nullptr) return;
    std::erase_if(timer_script->timers,
                  [&](const ScriptedTimer& t) { return t.timer == &timer && t.id == id; });
}

namespace testing {

// Only the address of the clock is kept, so it must outlive the script. Timers already running on
// Qt stay there, as each remembers which kind it is.
TimerScript::TimerScript(ScriptedClock& clock) {
    delete timer_script;
    timer_script = new TimerScriptState{&clock, 0, {}};
}

TimerScript::~TimerScript() {
    delete timer_script;
    timer_script = nullptr;
}

// Fires everything due up to the new time, in order. With a 30 ms timer, Advance(100) from 0 fires
// at 30, 60 and 90, then moves the clock the last 10 ms.
void TimerScript::Advance(int ms) {
    TimerScriptState& s = *timer_script;
    const std::int64_t end = s.now + std::max(0, ms);
    for (;;) {
        // The earliest due; of two due together, the one set first.
        const auto next = std::min_element(
            s.timers.begin(), s.timers.end(),
            [](const ScriptedTimer& a, const ScriptedTimer& b) { return a.due < b.due; });
        if (next == s.timers.end() || next->due > end) break;
        // Clock and count move before the timer fires, so the handler sees its due time. A 50 ms
        // timer started by the handler at 30 is due at 80 and still fires within the same
        // Advance(100).
        s.clock->AdvanceMillis(next->due - s.now);
        s.now = next->due;
        TimerObject* timer = next->timer;
        const unsigned id = next->id;
        // The entry is settled before Fire, because a handler that sets or kills timers changes
        // the vector and may leave the iterator invalid.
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
    box_script = new BoxScript{{answers.begin(), answers.end()}, {}};
}
MessageBoxScript::~MessageBoxScript() {
    delete box_script;
    box_script = nullptr;
}
const std::vector<ShownBox>& MessageBoxScript::Shown() const {
    return box_script->shown;
}

DialogScript::DialogScript(std::vector<std::function<void(Dialog&)>> steps) {
    dialog_script = new DlgScript{{steps.begin(), steps.end()}, 0};
}
DialogScript::~DialogScript() {
    delete dialog_script;
    dialog_script = nullptr;
}
int DialogScript::Opened() const {
    return dialog_script->opened;
}

void FailTimers(int count) {
    timer_failures = count;
}

void ProcessEvents(int ms) {
    EnsureQtApplication();
    if (ms <= 0) {
        // processEvents alone does not carry out deleteLater when no event loop is running, so
        // those deletions are sent explicitly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        FlushDeletes();
        return;
    }
    // Sleeps in the event loop until the deadline; timers fire meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    FlushDeletes();
}

bool ProcessEventsUntil(const std::function<bool()>& done, int max_ms) {
    EnsureQtApplication();
    const QDeadlineTimer deadline(max_ms);
    // The condition is tested before the deadline, so one that already holds succeeds even with
    // max_ms 0. A max_ms of -1 sets no limit.
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        FlushDeletes();
    }
    return true;
}

int TextMasksMade() {
    // The fw:: is needed; without it the function would call itself.
    return fw::TextMasksMade();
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
    // trigger() does nothing on a disabled item, so the check is what lets the caller learn that
    // nothing was chosen.
    if (a == nullptr || !a->isEnabled()) return false;
    a->trigger();
    return true;
}

bool MenuItemChecked(Window& window, int index, const std::string& text) {
    QAction* a = PopupItem(window, index, text);
    return a != nullptr && a->isChecked();
}

bool MenuCommandEnabled(Window& window, int command) {
    // Searches by command number in the bar as it stands, without the window list refresh that
    // PopupOf does.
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
