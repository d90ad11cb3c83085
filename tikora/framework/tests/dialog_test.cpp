// Dialogs from templates: controls by id, list box sorting, edit limits,
// radio groups, OK and Cancel.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/testing/test_hooks.h"

namespace {

using namespace fw;

// The tests open this template as "SAMPLE" and "sample", so they also rely on names being matched
// without regard to case. List boxes 600 and 601 differ in LBS_SORT, which lets one test compare
// sorted and unsorted insertion.
DialogTemplate Sample() {
    return {"Sample",
            "BorDlg",
            "Probe",
            WS_POPUP | WS_VISIBLE | WS_CAPTION,
            "",
            0,
            10,
            10,
            140,
            140,
            {{ControlKind::ListBox, 600, "", 5, 5, 60, 80, WS_BORDER | WS_VSCROLL | LBS_SORT},
             {ControlKind::ListBox, 601, "", 70, 5, 60, 40, WS_BORDER},
             {ControlKind::Edit, 300, "", 70, 50, 40, 12, WS_BORDER | WS_TABSTOP},
             {ControlKind::CenteredText, 250, "Neue Zeit", 70, 65, 40, 8, WS_GROUP},
             {ControlKind::Shade, 266, "  Richtung", 70, 75, 60, 40},
             {ControlKind::AutoRadioButton, 267, "vor", 75, 85, 50, 8, WS_TABSTOP},
             {ControlKind::AutoRadioButton, 268, "zurück", 75, 95, 50, 8, WS_TABSTOP},
             {ControlKind::PushButton, 1, "OK", 5, 110, 40, 14, WS_TABSTOP},
             {ControlKind::PushButton, 2, "Abbruch", 50, 110, 40, 14, WS_TABSTOP}}};
}

// Records the control notifications it gets, then lets the base handle them.
class Probe : public Dialog {
  public:
    // Each control object is tied to its template item by id, so these numbers must agree with
    // those in Sample.
    Probe(Window* parent)
        : Dialog(parent, "SAMPLE"), list(this, 600), plain(this, 601), edit(this, 300) {}
    ListBox list;
    ListBox plain;
    Edit edit;
    std::vector<int> commands;

  protected:
    void WMCommand(Msg& m) override {
        // Noted before the base class acts on it, since handling OK or Cancel there can end the
        // dialog.
        commands.push_back(m.WParam);
        Dialog::WMCommand(m);
    }
};

class DialogTest : public ::testing::Test {
  protected:
    // The member app is constructed before this body runs, so the template is registered with an
    // Application already in place.
    DialogTest() { RegisterDialogResource(Sample()); }
    Application app{"test"};

    int Run(std::function<void(Probe&)> step) {
        // The cast holds because the one dialog opened under this script is the Probe created
        // below. The script has to live through ExecDialog, which runs the step; a step that
        // leaves the dialog open makes the result IDCANCEL.
        fw::testing::DialogScript script({[step](Dialog& d) { step(static_cast<Probe&>(d)); }});
        return app.ExecDialog(new Probe(nullptr));
    }
};

TEST_F(DialogTest, SortedListBoxInsertsInOrderAndReportsPositions) {
    Run([](Probe& d) {
        struct Case {
            const char* text;
            int sorted_pos;
            int plain_pos;
        };
        // The sorted list ends as amsterdam, Paris, Rio de Janeiro, Rom, Tokio. "amsterdam" goes
        // before "Rom" although a lower-case a has the higher character code, so the order must
        // ignore case. Each position is the one at the moment of insertion: Tokio gets 3 while
        // there are four items, and Rio de Janeiro then pushes it to 4.
        const Case cases[] = {{.text = "Rom", .sorted_pos = 0, .plain_pos = 0},
                              {.text = "amsterdam", .sorted_pos = 0, .plain_pos = 1},
                              {.text = "Paris", .sorted_pos = 1, .plain_pos = 2},
                              {.text = "Tokio", .sorted_pos = 3, .plain_pos = 3},
                              {.text = "Rio de Janeiro", .sorted_pos = 2, .plain_pos = 4}};
        for (const Case& c : cases) {
            EXPECT_EQ(d.list.AddString(c.text), c.sorted_pos) << c.text;
            EXPECT_EQ(d.plain.AddString(c.text), c.plain_pos) << c.text;
        }
        EXPECT_EQ(d.list.GetCount(), 5);
        EXPECT_EQ(d.list.GetString(2), "Rio de Janeiro");
    });
}

TEST_F(DialogTest, SelectedStringIsCutAtTheLimit) {
    Run([](Probe& d) {
        char buf[8];
        EXPECT_EQ(d.list.GetSelString(buf, 5), -1);  // nothing selected
        d.list.AddString("Johannesburg");
        d.list.SetSelIndex(0);
        EXPECT_EQ(d.list.GetSelIndex(), 0);
        // Filled with x so that a missing terminator would show in the string comparison.
        std::memset(buf, 'x', sizeof buf);
        // The limit counts characters without the terminator: 5 gives "Johan" and writes six
        // bytes, so the buffer must be one larger than the limit. Edit::GetText counts
        // differently, as the next test shows.
        EXPECT_EQ(d.list.GetSelString(buf, 5), 5);
        EXPECT_STREQ(buf, "Johan");
        // With one item in the list, index 7 is out of range.
        EXPECT_EQ(d.list.SetSelIndex(7), -1);
    });
}

TEST_F(DialogTest, EditTextReadsAtMostCountMinusOne) {
    Run([](Probe& d) {
        struct Case {
            const char* text;
            int max_count;
            const char* read;
        };
        // Here the count includes the terminator: 6 leaves room for five characters, and 1 leaves
        // room for none, which gives an empty string and a result of 0.
        const Case cases[] = {{"1234567", 6, "12345"},
                              {"123", 6, "123"},
                              {"", 7, ""},
                              {"123456789", 7, "123456"},
                              {"abc", 1, ""}};
        for (const Case& c : cases) {
            d.edit.SetText(c.text);
            char buf[16] = {};
            EXPECT_EQ(d.edit.GetText(buf, c.max_count), static_cast<int>(std::strlen(c.read)));
            EXPECT_STREQ(buf, c.read) << c.text << " / " << c.max_count;
        }
    });
}

TEST_F(DialogTest, AutoRadioButtonsCheckOneOfTheirGroupAndNotify) {
    Run([](Probe& d) {
        d.CheckRadioButton(267, 268, 267);
        EXPECT_TRUE(d.IsDlgButtonChecked(267));
        EXPECT_FALSE(d.IsDlgButtonChecked(268));
        // Pressing acts as a click does: it moves the check within the group and also sends a
        // command, which Probe records. Looking at the last command leaves open whether
        // CheckRadioButton sent any before it.
        d.PressButton(268);
        EXPECT_FALSE(d.IsDlgButtonChecked(267));
        EXPECT_TRUE(d.IsDlgButtonChecked(268));
        EXPECT_EQ(d.commands.back(), 268);
    });
}

TEST_F(DialogTest, OkEnterCancelEscapeEndWithTheirResults) {
    struct Case {
        const char* what;
        std::function<void(Probe&)> act;
        int result;
    };
    // Enter counts as OK here, while Escape and the close box count as Cancel. The last case does
    // nothing, so it is the script that ends the dialog, with IDCANCEL.
    const Case cases[] = {{"OK button", [](Probe& d) { d.PressButton(IDOK); }, IDOK},
                          {"Enter", [](Probe& d) { d.PressEnter(); }, IDOK},
                          {"Cancel button", [](Probe& d) { d.PressButton(IDCANCEL); }, IDCANCEL},
                          {"Escape", [](Probe& d) { d.PressEscape(); }, IDCANCEL},
                          {"close box", [](Probe& d) { d.SendMessage(WM_CLOSE); }, IDCANCEL},
                          {"nothing", [](Probe&) {}, IDCANCEL}};
    for (const Case& c : cases) EXPECT_EQ(Run(c.act), c.result) << c.what;
}

TEST_F(DialogTest, ControlsCarryTheirTemplateTexts) {
    Run([](Probe& d) {
        EXPECT_EQ(d.GetDlgItemText(250), "Neue Zeit");
        // The ü checks that text outside ASCII comes back unchanged.
        EXPECT_EQ(d.GetDlgItemText(268), "zurück");
        EXPECT_TRUE(d.HasControl(266));
        EXPECT_FALSE(d.HasControl(999));
        d.SetDlgItemText(250, "neu");
        EXPECT_EQ(d.GetDlgItemText(250), "neu");
    });
}

TEST_F(DialogTest, MissingTemplateGivesCancelAndDeletesTheObject) {
    fw::testing::DialogScript script({});
    EXPECT_EQ(app.ExecDialog(new Dialog(nullptr, "NO_SUCH_DIALOG")), IDCANCEL);
    // No step was asked for, so the call failed before the dialog reached the point where scripts
    // take over.
    EXPECT_EQ(script.Opened(), 0);
}

TEST_F(DialogTest, ModelessDialogClosesOnOkAndIsDeleted) {
    auto* parent = new Window(nullptr, "parent");
    parent->Attr.Style = WS_POPUP;
    ASSERT_TRUE(app.MakeWindow(parent));
    auto* box = new Dialog(parent, "sample");
    // On success MakeWindow returns the window it was given.
    ASSERT_EQ(app.MakeWindow(box), box);
    EXPECT_FALSE(box->IsModal());
    ASSERT_EQ(parent->Children().size(), 1u);
    box->PressButton(IDOK);
    // The dialog leaves its parent's list during the button press itself, before the event loop
    // runs again.
    EXPECT_TRUE(parent->Children().empty());
    // Lets deletions that are still pending happen within the test, while app exists.
    fw::testing::ProcessEvents();
}

}  // namespace
