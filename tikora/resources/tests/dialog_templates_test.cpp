// The dialog templates users see, as the program registers them, against
// their tables: position and size in dialog units, ids, texts and styles.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "analogue/world_time_dialog.h"
#include "framework/dialog.h"
#include "resources/shell_resources.h"
#include "stopwatch/set_stopwatch_dialog.h"

namespace {

using fw::ControlKind;

// One expected control. The tables fill it by position, so a new field in the middle would shift
// the values of each row.
struct Control {
    ControlKind kind;
    int id;
    const char* text;
    int x, y, cx, cy;
    std::uint32_t style;
};

// Everything expected of one dialog, together with the function that registers it, so a single
// test body can serve dialogs from different parts of the program.
struct Table {
    const char* name;       // asked for in this spelling
    void (*register_it)();  // what the program calls before the dialog is made
    const char* class_name;
    const char* caption;
    std::uint32_t style;
    const char* font;  // empty: the system font
    int points;
    int x, y, cx, cy;
    // Order counts: row i is compared with the template's control i.
    std::vector<Control> controls;
};
void PrintTo(const Table& t, std::ostream* os) {
    *os << t.name;
}

// Builds a dialog only for the registration that comes with it and drops it again. The test relies
// on the template staying registered after the dialog is gone.
void RegisterWorldTime() {
    // The dialog registers its template when it is built.
    char name[analogue::kCityNameSize] = {};
    // The dialog is given the addresses of both locals. They are declared before it and therefore
    // outlive it, since locals are destroyed in reverse order.
    std::int16_t offset = 0;
    analogue::TWorldTimeDialog dialog(nullptr, "WELTZEIT", name, &offset);
}

constexpr std::uint32_t kTab = fw::WS_TABSTOP;

// The values are written out again rather than shared with the shell's resources, so a change
// there has to be repeated here. The name is in small letters although the program registers
// "INFOBOX", so the lookup must ignore case for this row to pass.
const Table kInfoBox{
    "infobox",
    tikora::RegisterShellResources,
    "bordlg",
    "Tikora",
    // Visible, caption bar and sizing border; no system menu.
    fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_THICKFRAME,
    "System",
    10,
    72,
    18,
    95,
    106,
    {{ControlKind::Icon, -1, "uhricon", 39, 5, 16, 16, 0},
     {ControlKind::Shade, 102, "", 5, 26, 86, 74, fw::BSS_GROUP},
     {ControlKind::CenteredText, 103, "Zeit im Griff", 7, 28, 81, 10, fw::SS_CENTER},
     {ControlKind::PushButton, 1, "&OK", 28, 79, 39, 17, kTab}}};

// The list ends at 21 + 100 = 121, above the buttons that start at 129; these end at 143 of the
// dialog's 150 units.
const Table kWorldTime{"Weltzeit",
                       RegisterWorldTime,
                       "BorDlg",
                       "Wahl der Weltzeit",
                       // Visible, caption bar, system menu, modal frame, system-modal.
                       fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_SYSMENU |
                           fw::DS_MODALFRAME | fw::DS_SYSMODAL,
                       "",
                       0,
                       35,
                       16,
                       109,
                       150,
                       {// Sorted, no integral height, wants keyboard input, no notifications.
                        {ControlKind::ListBox, 600, "", 19, 21, 74, 100,
                         fw::WS_BORDER | fw::WS_VSCROLL | kTab | fw::LBS_SORT |
                             fw::LBS_NOINTEGRALHEIGHT | fw::LBS_WANTKEYBOARDINPUT},
                        {ControlKind::PushButton, 1, "Übernahme", 6, 129, 46, 14, kTab},
                        {ControlKind::PushButton, 2, "Abbruch", 58, 129, 47, 14, kTab},
                        {ControlKind::CenteredText, -1, "verfügbare Zeitzonen", 18, 11, 75, 9,
                         fw::SS_CENTER | fw::WS_BORDER}}};

// Digit buttons have the id 256 plus their digit, so "7" is 263. They form a keypad with a pitch
// of 20 units: 7 to 9 at y 5, 4 to 6 at 25, 1 to 3 at 45, and 0 below the 2 at 65.
const Table kSetStopwatch{
    "Uhr_Stellen",
    stopwatch::RegisterSetStopwatchTemplate,
    "bordlg",
    "Menü Stoppuhr stellen",
    fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_THICKFRAME | fw::DS_SETFONT,
    "Arial",
    10,
    39,
    28,
    140,
    141,
    {{ControlKind::Edit, 300, "", 90, 73, 26, 12, fw::WS_BORDER | kTab},
     // OK, but not a default push button.
     {ControlKind::PushButton, 1, "übernehmen", 10, 110, 55, 20, kTab},
     {ControlKind::PushButton, 2, "verwerfen", 75, 110, 55, 20, kTab},
     {ControlKind::PushButton, 256, "0", 25, 65, 20, 20, kTab},
     {ControlKind::PushButton, 257, "1", 5, 45, 20, 20, kTab},
     {ControlKind::PushButton, 258, "2", 25, 45, 20, 20, kTab},
     {ControlKind::PushButton, 259, "3", 45, 45, 20, 20, kTab},
     {ControlKind::PushButton, 260, "4", 5, 25, 20, 20, kTab},
     {ControlKind::PushButton, 261, "5", 25, 25, 20, 20, kTab},
     {ControlKind::PushButton, 262, "6", 45, 25, 20, 20, kTab},
     {ControlKind::PushButton, 263, "7", 5, 5, 20, 20, kTab},
     {ControlKind::PushButton, 264, "8", 25, 5, 20, 20, kTab},
     {ControlKind::PushButton, 265, "9", 45, 5, 20, 20, kTab},
     // The label starts a group, so the radio buttons form one of their own.
     {ControlKind::CenteredText, 250, "Neue Zeit", 85, 90, 40, 8, fw::SS_CENTER | fw::WS_GROUP},
     {ControlKind::Shade, 266, "       Richtung", 75, 5, 60, 50, fw::BSS_GROUP},
     {ControlKind::AutoRadioButton, 267, "  vorwärts", 80, 20, 50, 7, kTab},
     {ControlKind::AutoRadioButton, 268, " rückwärts", 80, 35, 50, 8, kTab}}};

class DialogTemplates : public ::testing::TestWithParam<Table> {};

// Registers the template, fetches it by name and compares the dialog's own fields first, then its
// controls one by one.
TEST_P(DialogTemplates, MatchTheirTables) {
    const Table& e = GetParam();
    e.register_it();
    const fw::DialogTemplate* t = fw::FindDialogResource(e.name);
    // Fatal, because the checks below go through the pointer.
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ClassName, e.class_name);
    EXPECT_EQ(t->Caption, e.caption);
    EXPECT_EQ(t->Style, e.style);
    EXPECT_EQ(t->FontName, e.font);
    EXPECT_EQ(t->PointSize, e.points);
    // Compared as one vector, so a failure prints all four numbers together.
    EXPECT_EQ((std::vector<int>{t->X, t->Y, t->Cx, t->Cy}),
              (std::vector<int>{e.x, e.y, e.cx, e.cy}));
    // Also fatal: the loop runs to the table's length and would index past the end of a shorter
    // template.
    ASSERT_EQ(t->Controls.size(), e.controls.size());
    for (std::size_t i = 0; i < e.controls.size(); ++i) {
        const fw::ControlTemplate& c = t->Controls[i];
        const Control& want = e.controls[i];
        // Adds the control's index and id to each failure inside the loop, which would otherwise
        // not tell which row differs.
        SCOPED_TRACE(testing::Message() << "control " << i << ", id " << want.id);
        EXPECT_EQ(c.Kind, want.kind);
        EXPECT_EQ(c.Id, want.id);
        EXPECT_EQ(c.Text, want.text);
        EXPECT_EQ((std::vector<int>{c.X, c.Y, c.Cx, c.Cy}),
                  (std::vector<int>{want.x, want.y, want.cx, want.cy}));
        EXPECT_EQ(c.Style, want.style);
    }
}

// The dialog's name becomes the end of the test's name, so it must be unique among the tables and
// consist of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Real, DialogTemplates,
                         ::testing::Values(kInfoBox, kWorldTime, kSetStopwatch),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
