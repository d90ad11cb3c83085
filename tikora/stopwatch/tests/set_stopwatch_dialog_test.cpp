/*
 * Runs the keypad dialog with a scripted user and checks what comes back to the caller: the result
 * code, the entry text and the direction. RunKeypad opens a new dialog each time and hands it to a
 * lambda, which presses buttons and must end the dialog. Anything shown in the dialog has to be
 * read inside that lambda, while it is still open.
 */
#include "stopwatch/set_stopwatch_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/application.h"
#include "framework/testing/test_hooks.h"

namespace {

using namespace stopwatch;

constexpr int kEdit = 300;
constexpr int kForward = 267;
constexpr int kBackward = 268;

// The digit buttons have consecutive ids from 256, so '0' is 256 and '7' is 263.
void Press(fw::Dialog& d, const std::string& digits) {
    for (char c : digits) d.PressButton(256 + (c - '0'));
}

struct Outcome {
    int result = 0;
    EntryText entry{};
    bool forward = true;
};

// Runs the keypad once with `step` as the user, from a buffer that shows
// whether anything reached it.
Outcome RunKeypad(fw::Application& app, std::function<void(fw::Dialog&)> step) {
    Outcome out;
    out.entry = {'x', 'x', 'x', 'x', 'x', 'x', '\0'};
    out.forward = true;
    // In place before ExecDialog, which returns only when the step has ended the dialog.
    fw::testing::DialogScript script({std::move(step)});
    out.result =
        app.ExecDialog(new TSetStopwatchDialog(nullptr, "Uhr_Stellen", out.entry, out.forward));
    return out;
}

std::string Text(const EntryText& entry) {
    return std::string(entry.data());
}

class SetStopwatchDialogTest : public ::testing::Test {
  protected:
    fw::Application app_{"UHR"};
};

TEST_F(SetStopwatchDialogTest, DigitsFillTheFieldUpToSix) {
    struct Case {
        const char* typed_by_hand;
        std::string pressed;
        const char* field;
        const char* entry;  // after OK
    };
    // A digit pressed on a full field replaces the sixth character: after "123456" a 7 gives
    // "123457". Text set by hand may be longer; a press then keeps the first five characters and
    // adds the digit, so "12345678" and 9 give "123459". Without a press the field keeps all
    // eight, and OK hands over the first six. The entry holds single ANSI bytes, so "ä" arrives as
    // one byte and "€" as a question mark. The literal with \xe4 is split because the hex escape
    // would otherwise swallow the digits after it.
    const Case cases[] = {
        {.typed_by_hand = "", .pressed = "1234567", .field = "123457", .entry = "123457"},
        {.typed_by_hand = "", .pressed = "0", .field = "0", .entry = "0"},
        {.typed_by_hand = "", .pressed = "", .field = "", .entry = ""},
        {.typed_by_hand = "12345678", .pressed = "", .field = "12345678", .entry = "123456"},
        {.typed_by_hand = "12345678", .pressed = "9", .field = "123459", .entry = "123459"},
        {.typed_by_hand = "1:2", .pressed = "3", .field = "1:23", .entry = "1:23"},
        {.typed_by_hand = "ä1234567",
         .pressed = "9",
         .field = "ä12349",
         .entry = "\xe4"
                  "12349"},  // characters, not bytes
        // no single ANSI byte
        {.typed_by_hand = "€12345", .pressed = "", .field = "€12345", .entry = "?12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed_by_hand << " + " << c.pressed);
        std::string field;
        const Outcome out = RunKeypad(app_, [&](fw::Dialog& d) {
            if (*c.typed_by_hand != '\0') d.SetDlgItemText(kEdit, c.typed_by_hand);
            Press(d, c.pressed);
            field = d.GetDlgItemText(kEdit);
            d.PressButton(fw::IDOK);
        });
        EXPECT_EQ(out.result, fw::IDOK);
        EXPECT_EQ(field, c.field);
        EXPECT_EQ(Text(out.entry), c.entry);
        // Six characters fill the entry, so the terminator has to stand in the seventh place.
        EXPECT_EQ(out.entry[6], '\0');
    }
}

TEST_F(SetStopwatchDialogTest, DirectionReachesTheCallerOnlyOnOk) {
    struct Case {
        int radio;
        int button;
        int result;
        bool forward;
        const char* entry;
    };
    // RunKeypad starts with forward true and an entry of x's. In the cancel row both come back
    // unchanged, although "12" and backward were chosen.
    const Case cases[] = {
        {.radio = kBackward,
         .button = fw::IDOK,
         .result = fw::IDOK,
         .forward = false,
         .entry = "12"},
        {.radio = kForward, .button = fw::IDOK, .result = fw::IDOK, .forward = true, .entry = "12"},
        {.radio = kBackward,
         .button = fw::IDCANCEL,
         .result = fw::IDCANCEL,
         .forward = true,
         .entry = "xxxxxx"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.radio << " then " << c.button);
        const Outcome out = RunKeypad(app_, [&](fw::Dialog& d) {
            Press(d, "12");
            d.PressButton(c.radio);
            d.PressButton(c.button);
        });
        EXPECT_EQ(out.result, c.result);
        EXPECT_EQ(out.forward, c.forward);
        EXPECT_EQ(Text(out.entry), c.entry);
    }
    // Escape has to end the dialog just as the Cancel button does, with the entry untouched.
    const Outcome escaped = RunKeypad(app_, [](fw::Dialog& d) {
        d.PressButton(kBackward);
        d.PressEscape();
    });
    EXPECT_EQ(escaped.result, fw::IDCANCEL);
    EXPECT_EQ(Text(escaped.entry), "xxxxxx");
}

TEST_F(SetStopwatchDialogTest, EveryOpeningStartsEmptyCountingUp) {
    // The first round leaves "99" and backward behind in its dialog, and the second must show
    // neither.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        // Each start value is the opposite of what is expected, so the checks fail if the step
        // never runs.
        bool checked_forward = false, checked_backward = true;
        std::string field = "?";
        RunKeypad(app_, [&](fw::Dialog& d) {
            field = d.GetDlgItemText(kEdit);
            checked_forward = d.IsDlgButtonChecked(kForward);
            checked_backward = d.IsDlgButtonChecked(kBackward);
            Press(d, "99");
            d.PressButton(kBackward);
            d.PressButton(fw::IDCANCEL);
        });
        EXPECT_EQ(field, "");
        EXPECT_TRUE(checked_forward);
        EXPECT_FALSE(checked_backward);
    }
}

}  // namespace
