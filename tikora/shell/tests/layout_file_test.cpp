// Layout documents behind "Datei laden", "Datei speichern" and "Datei
// speichern als": what they keep, what loading replaces, and that neither a
// bad document nor a failed save changes anything.
#include "shell/layout_file.h"

#include <filesystem>

#include "analogue/analog_clock.h"
#include "framework/file_dialog.h"
#include "framework/placement.h"
#include "relax/relax_window.h"
#include "shell/tests/frame_fixture.h"
#include "stopwatch/stopwatch_window.h"
#include "support/scratch_folder.h"

namespace tikora {
namespace {

namespace fs = std::filesystem;
using stopwatch::TStopwatchWindow;

using test_support::FileContents;
using test_support::WriteFile;

// Everything a document could change: the windows (by identity too), the
// counter and the current document.
struct FrameState {
    std::vector<fw::Window*> windows;
    document::LayoutDocument layout;
    std::string path;
    // Windows are compared by pointer and the layout by value, so replacing a window and altering
    // one both count as a change.
    friend bool operator==(const FrameState&, const FrameState&) = default;
};

class LayoutFileTest : public testing::FrameFixture {
  protected:
    explicit LayoutFileTest(const std::string& start = {}) : FrameFixture(start) {}

    template <class W>
    W* Newest() {
        // Needs at least one open MDI child, as back() on an empty list is undefined. A newest
        // window of another kind gives null.
        return dynamic_cast<W*>(frame->MDIChildren().back());
    }
    // A frame with every kind: a world clock set to New York, a relax window
    // minimised, a stopwatch counting down from 00:10:00 and running, a
    // local clock and a fresh stopwatch, tiled.
    void OpenEveryKind() {
        Choose(CM_WORLDTIME);
        Newest<analogue::TAnalogClock>()->SetHourOffset(18);
        Newest<analogue::TAnalogClock>()->SetCaption("New York");
        Choose(CM_RELAX);
        Choose(CM_STOPWATCH);
        TStopwatchWindow* watch = Newest<TStopwatchWindow>();
        // A failed ASSERT leaves only this helper, not the test that called it, which is why
        // callers wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(watch->TimeKeeper->ParseEntry("001000"));
        watch->TimeKeeper->Forward = false;
        watch->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
        Choose(CM_WORLDTIME);
        Choose(CM_STOPWATCH);
        // Tiling comes before minimising, so the relax window at index 1 has a tiled rectangle to
        // be saved and restored.
        frame->TileChildren();
        frame->MDIChildren()[1]->Show(fw::SW_MINIMIZE);
        fw::testing::ProcessEvents();
        // Lets the running watch move away from its preset, so that a document holding the time
        // shown instead of the preset would be noticed.
        Clock().AdvanceMillis(3'000);
        Ticks(60);
    }
    FrameState State() {
        return {frame->MDIChildren(), CollectLayout(*frame), frame->DocumentPath};
    }

    bool SaveAs(const fs::path& path) {
        // Has to exist before the command is chosen, because the dialog asks for its answer while
        // the command runs. The returned bool says only that the menu command was carried out; a
        // save that fails still gives true.
        fw::testing::FileDialogScript dialog({path.string()});
        return Choose(CM_FILESAVEAS);
    }
    bool Open(const fs::path& path) {
        fw::testing::FileDialogScript dialog({path.string()});
        return Choose(CM_FILEOPEN);
    }

    // Members are made after the base classes, so this folder does not exist yet while the frame
    // starts up. A start document needs a place of its own, as in StartDocumentFile.
    test_support::ScratchFolder scratch;
    // Refers into scratch and must stay declared after it.
    const fs::path& dir = scratch.Path();
};

TEST_F(LayoutFileTest, EveryKindComesBackFromItsDocument) {
    ASSERT_NO_FATAL_FAILURE(OpenEveryKind());
    const document::LayoutDocument saved = CollectLayout(*frame);
    ASSERT_EQ(saved.Clocks.size(), 5u);
    // Two stopwatches were opened, so the counter stands at 3, the number for the next one.
    EXPECT_EQ(saved.StopwatchCount, 3);
    const fs::path path = dir / "desk.tikora";
    ASSERT_TRUE(SaveAs(path));
    EXPECT_EQ(frame->DocumentPath, path.string());
    EXPECT_EQ(frame->GetTitle(), "Tikora");

    frame->CloseChildren();
    // Leaves a window the document does not know and moves the counter to 4. Equality with the
    // saved layout then proves that loading replaces both instead of adding to them.
    Choose(CM_STOPWATCH);
    ASSERT_TRUE(Open(path));
    fw::testing::ProcessEvents();
    EXPECT_EQ(CollectLayout(*frame), saved);
    EXPECT_EQ(frame->DocumentPath, path.string());

    const std::vector<fw::Window*> windows = frame->MDIChildren();
    ASSERT_EQ(windows.size(), 5u);
    auto* clock = dynamic_cast<analogue::TAnalogClock*>(windows[0]);
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->GetTitle(), "New York");
    EXPECT_EQ(clock->GetHourOffset(), 18);
    auto* relax = dynamic_cast<relax::TRelaxWindow*>(windows[1]);
    ASSERT_NE(relax, nullptr);
    EXPECT_TRUE(relax->IsIconic());
    EXPECT_EQ(relax->Mirrored->Current, 1);  // the animation starts anew
    // The running watch comes back stopped, showing its preset.
    auto* watch = dynamic_cast<TStopwatchWindow*>(windows[2]);
    ASSERT_NE(watch, nullptr);
    EXPECT_EQ(watch->GetTitle(), "Stoppuhr 01");
    EXPECT_FALSE(watch->TimeKeeper->Started);
    EXPECT_FALSE(watch->TimeKeeper->Forward);
    EXPECT_EQ(watch->TimeKeeper->Minute, 10);
    EXPECT_EQ(watch->TimeKeeper->Second, 0);
    // Two seconds and forty ticks must leave the display at 10:00. A watch counting down would
    // have dropped to nine minutes, and its tens digit would no longer be 1.
    Clock().AdvanceMillis(2'000);
    Ticks(40);
    EXPECT_STREQ(watch->Texts[stopwatch::kMinTens].Drawn, "1");
    EXPECT_STREQ(watch->Texts[stopwatch::kSecUnits].Drawn, "0");
}

TEST_F(LayoutFileTest, LoadingReplacesTheWindowsAndNumbersOnAfterTheLoadedWatches) {
    Choose(CM_STOPWATCH);
    Choose(CM_WORLDTIME);
    Choose(CM_ABOUT);
    // Counts the stopwatch, the world clock and the about box. The document also brings two
    // clocks, so the same total after loading means that the box survived.
    const std::size_t children = frame->Children().size();
    const fs::path path = dir / "watches.tikora";
    // The counter of 8 is deliberately neither the number of watches plus one nor the title to
    // follow in a gap, so the next title shows where the number comes from.
    WriteFile(path,
              "tikora-layout 1\n"
              "stopwatch-count 8\n"
              "stopwatch x=0 y=0 width=200 height=100 minimised=no preset=01:02:03 "
              "direction=forward title=\"Stoppuhr 05\"\n"
              "stopwatch x=200 y=0 width=200 height=100 minimised=no preset=00:00:00 "
              "direction=backward title=\"Stoppuhr 07\"\n");
    ASSERT_TRUE(Open(path));
    fw::testing::ProcessEvents();
    std::vector<std::string> titles;
    for (fw::Window* w : frame->MDIChildren()) titles.push_back(w->GetTitle());
    EXPECT_EQ(titles, (std::vector<std::string>{"Stoppuhr 05", "Stoppuhr 07"}));
    EXPECT_EQ(frame->Children().size(), children);  // the about box stays
    fw::WINDOWPLACEMENT p;
    ASSERT_TRUE(fw::GetWindowPlacement(*frame->MDIChildren()[1], p));
    // The edges are sums: x=200 with width=200 ends at 400, and y=0 with height=100 ends at 100.
    EXPECT_EQ(p.rcNormalPosition, (fw::RECT{200, 0, 400, 100}));

    Choose(CM_STOPWATCH);
    EXPECT_EQ(frame->MDIChildren().back()->GetTitle(), "Stoppuhr 08");
}

TEST_F(LayoutFileTest, BadDocumentChangesNothingAndSaysWhy) {
    ASSERT_NO_FATAL_FAILURE(OpenEveryKind());
    const fs::path good = dir / "good.tikora";
    // Makes good.tikora the current document, so an unwanted change of DocumentPath would show.
    // The file also serves a case below as a path part that is not a folder.
    ASSERT_TRUE(SaveAs(good));
    const std::string relax = "relax x=0 y=0 width=10 height=10 minimised=no\n";
    struct Case {
        std::string name;
        std::string text;  // none: the file is not written
        std::string reason;
    };
    const Case cases[] = {
        {"missing.tikora", "", "Sie existiert nicht."},
        {"good.tikora/below", "",
         "Sie lässt sich nicht öffnen: ein Teil des Pfades ist kein Ordner."},
        {"folder.tikora", "", "Sie ist keine gewöhnliche Datei."},
        {"picture.png", "\x89PNG\r\n\x1A\n",
         "Sie ist keine Tikora-Anordnung: Zeile 1 beginnt nicht mit „tikora-layout“."},
        {"big.tikora", std::string(document::kMaxDocumentBytes + 1, '#'),
         "Sie ist größer als 1048576 Bytes (1 MiB)"},
        {"later.tikora", "tikora-layout 2\nstopwatch-count 1\n",
         "Zeile 1: Sie stammt von einer neueren Tikora-Version"},
        {"title.tikora",
         "tikora-layout 1\nstopwatch-count 1\nanalogue x=0 y=0 width=9 height=9 minimised=no "
         "hour-offset=0 title=\"New\xFF York\"\n",
         "Zeile 3: der Titel ist kein gültiger UTF-8-Text"},
        {"range.tikora",
         "tikora-layout 1\nstopwatch-count 1\n" + relax +
             "relax x=0 y=0 width=10 height=0 minimised=no\n",
         "Zeile 4: height=0"},
    };
    // Its case has no text, so nothing is written over the folder in the loop.
    fs::create_directory(dir / "folder.tikora");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / c.name;
        if (!c.text.empty()) WriteFile(path, c.text);
        // Taken anew for each case, so a change is blamed on the document that caused it.
        const FrameState before = State();
        fw::testing::MessageBoxScript boxes;
        Open(path);
        fw::testing::ProcessEvents();
        EXPECT_EQ(State(), before);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Caption, "Datei laden");
        EXPECT_NE(boxes.Shown()[0].Text.find(path.string()), std::string::npos);
        // Searched for as a part of the text, so an expected reason may stop before the end of the
        // sentence.
        EXPECT_NE(boxes.Shown()[0].Text.find(c.reason), std::string::npos) << boxes.Shown()[0].Text;
    }
}

// The box of a failed save says why, in words.
TEST_F(LayoutFileTest, FailedSaveSaysWhy) {
    Choose(CM_RELAX);
    const fs::path protected_document = dir / "protected.tikora";
    WriteFile(protected_document, "old");
    // Made read-only after its content is written. That content is compared again further down,
    // when all the saves have failed.
    fs::permissions(protected_document, fs::perms::owner_read);
    fs::create_directory(dir / "folder.tikora");
    struct Case {
        fs::path path;
        std::string reason;
    };
    // The last two paths reach the two branches for a file that cannot be created: a missing
    // folder has a sentence of its own, while a file standing where a folder is needed gets the
    // system's reason.
    const Case cases[] = {
        {protected_document, "Die Datei ist schreibgeschützt."},
        {dir / "folder.tikora", "Unter dem Namen steht keine gewöhnliche Datei"},
        {dir / "no" / "such.tikora", "Der Ordner existiert nicht."},
        {dir / "protected.tikora" / "below.tikora",
         "Im Ordner lässt sich keine neue Datei anlegen: ein Teil des Pfades ist kein Ordner."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        fw::testing::MessageBoxScript boxes;
        ASSERT_TRUE(SaveAs(c.path));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Caption, "Datei speichern");
        EXPECT_NE(boxes.Shown()[0].Text.find(c.reason), std::string::npos) << boxes.Shown()[0].Text;
    }
    // The write that stops half way, as on a full disk.
    {
        fw::testing::MessageBoxScript boxes;
        {
            // A first line like "tikora-layout 1" takes 16 bytes with its line end, so a limit of
            // 20 stops the write in the second line. The inner block lifts the limit again before
            // the expectations run.
            const test_support::FileSizeLimit full_disk(20);
            ASSERT_TRUE(SaveAs(dir / "big.tikora"));
        }
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_NE(boxes.Shown()[0].Text.find(
                      "Das Schreiben schlug fehl: die Datei wäre größer, als das System erlaubt."),
                  std::string::npos)
            << boxes.Shown()[0].Text;
    }
    EXPECT_EQ(FileContents(protected_document), "old");

    // More windows than a document holds: said without the line of a text
    // that was never written.
    for (int i = 0; i < document::kMaxClocks; ++i) frame->CmRelax();
    fw::testing::MessageBoxScript too_many;
    ASSERT_TRUE(SaveAs(dir / "many.tikora"));
    ASSERT_EQ(too_many.Shown().size(), 1u);
    EXPECT_NE(too_many.Shown()[0].Text.find(
                  "\n\rEine Tikora-Anordnung fasst das nicht: mehr als 200 Fenster."),
              std::string::npos)
        << too_many.Shown()[0].Text;
    // The text is checked by the parser before the target is opened, so not even an empty file
    // appears.
    EXPECT_FALSE(fs::exists(dir / "many.tikora"));
}

TEST_F(LayoutFileTest, SaveAsksForANameOnlyTheFirstTime) {
    Choose(CM_RELAX);
    const fs::path path = dir / "relax.tikora";
    {
        // Without a current document the plain save command has to ask for a name. The block ends
        // this script before the next one is set up.
        fw::testing::FileDialogScript dialog({path.string()});
        Choose(CM_FILESAVE);
        ASSERT_EQ(dialog.Shown().size(), 1u);
        EXPECT_TRUE(dialog.Shown()[0].Save);
        EXPECT_EQ(dialog.Shown()[0].Title, "Datei speichern als");
    }
    Choose(CM_WORLDTIME);
    // Holds no answer. The second save must not ask at all, which is checked before the later
    // "speichern als" does ask and takes the empty script as a cancel.
    fw::testing::FileDialogScript dialog({});
    Choose(CM_FILESAVE);
    EXPECT_TRUE(dialog.Shown().empty());
    EXPECT_NE(FileContents(path).find("relax x="), std::string::npos);
    EXPECT_NE(FileContents(path).find("analogue x="), std::string::npos);

    // Cancelled: nothing is written and the document stays the current one.
    Choose(CM_FILESAVEAS);
    EXPECT_EQ(frame->DocumentPath, path.string());
}

// As on a full disk: the write stops after a few bytes.
TEST_F(LayoutFileTest, FailedSaveLeavesTheOldDocument) {
    Choose(CM_RELAX);
    const fs::path path = dir / "desk.tikora";
    ASSERT_TRUE(SaveAs(path));
    const std::string old = FileContents(path);
    // Gives the frame a layout that differs from the saved one, so an unchanged file cannot be the
    // result of a save that went through.
    for (int i = 0; i < 3; ++i) Choose(CM_STOPWATCH);

    {
        fw::testing::MessageBoxScript boxes;
        {
            const test_support::FileSizeLimit full_disk(20);
            // Goes straight to the current document without a dialog, as the path was set by the
            // save before.
            Choose(CM_FILESAVE);
        }

        EXPECT_EQ(FileContents(path), old);
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Caption, "Datei speichern");
        EXPECT_NE(boxes.Shown()[0].Text.find(path.string()), std::string::npos);
        EXPECT_NE(boxes.Shown()[0].Text.find("bleibt unverändert"), std::string::npos);
        // Only the old document is in the folder, so the interrupted write left no half-finished
        // file beside it.
        EXPECT_EQ(scratch.Entries(), 1);
    }

    // A name in a folder that does not exist does not become the document.
    fw::testing::MessageBoxScript more;
    EXPECT_TRUE(SaveAs(dir / "no" / "such.tikora"));
    // The path moves to a new name only after a successful save, so a later plain save still goes
    // to the old document.
    EXPECT_EQ(frame->DocumentPath, path.string());
    EXPECT_EQ(more.Shown().size(), 1u);
}

// A name that carries line breaks, a bidirectional override or terminal
// controls is shown with them written out, by the boxes of a failed save and
// of a failed load: it cannot fake lines of the message.
TEST_F(LayoutFileTest, FailedSaveAndLoadShowTheNameWithItsControlsWrittenOut) {
    Choose(CM_RELAX);
    // The folder is not created, so saving and loading both fail for a plain reason and only the
    // way the name is shown matters.
    const std::string folder = "no\n\rsuch\xE2\x80\xAE\x1B[2J";
    // Each control becomes its code point in braces: the line feed is \x{A}, the three bytes E2 80
    // AE are the single character \x{202E}, and the escape is \x{1B}. The "[2J" after it is
    // printable and stays.
    const std::string shown = dir.string() + "/no\\x{A}\\x{D}such\\x{202E}\\x{1B}[2J/desk.tikora";
    {
        fw::testing::MessageBoxScript boxes;
        EXPECT_TRUE(SaveAs(dir / folder / "desk.tikora"));
        ASSERT_EQ(boxes.Shown().size(), 1u);
        // Compared in full, so the only real line breaks in the box are those of the message
        // itself.
        EXPECT_EQ(boxes.Shown()[0].Text,
                  "Die Anordnung l\u00e4sst sich nicht in\n\r" + shown +
                      "\n\rspeichern.\n\rDer Ordner existiert nicht. Eine "
                      "Datei, die dort schon steht, bleibt unver\u00e4ndert.");
    }
    {
        fw::testing::MessageBoxScript boxes;
        Open(dir / folder / "desk.tikora");
        fw::testing::ProcessEvents();
        ASSERT_EQ(boxes.Shown().size(), 1u);
        EXPECT_EQ(boxes.Shown()[0].Text, "Die Datei\n\r" + shown +
                                             "\n\rl\u00e4sst sich nicht laden.\n\rSie existiert "
                                             "nicht.");
    }
}

// The start document in a scratch folder of its own, written before the frame
// is made (a base ahead of the frame's).
struct StartDocumentFile {
    StartDocumentFile() {
        // The members are ready before the constructor body runs, so path can be used here.
        WriteFile(path,
                  "tikora-layout 1\nstopwatch-count 1\n"
                  "analogue x=5 y=5 width=150 height=150 minimised=no hour-offset=8 "
                  "title=\"Tokio\"\n");
    }
    test_support::ScratchFolder start_folder{"tikora-start-test"};
    // Built from start_folder and therefore declared after it.
    const fs::path path = start_folder / "start.tikora";
};

// tikora FILE: the document is loaded once the frame is up.
class StartDocumentTest : protected StartDocumentFile, public LayoutFileTest {
  protected:
    // Bases are constructed in the order they are listed, so the file is written and path is valid
    // before the frame is made with it. With the bases swapped, path would be read before it
    // exists.
    StartDocumentTest() : LayoutFileTest(path.string()) {}
};

TEST_F(StartDocumentTest, DocumentOfTheCommandLineIsOpenAtStart) {
    // No events need to be processed here, since the fixture's constructor has already done so and
    // the document is loaded by then.
    ASSERT_EQ(frame->MDIChildren().size(), 1u);
    EXPECT_EQ(frame->MDIChildren()[0]->GetTitle(), "Tokio");
    EXPECT_EQ(frame->DocumentPath, path.string());
}

}  // namespace
}  // namespace tikora
