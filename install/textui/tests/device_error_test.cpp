/*
 * Checks the device error box in two ways: by calling device_error_handler directly, and through
 * file operations of a Dos whose drive A: has no host directory yet. Each test scripts the keys
 * first, because the handler waits for one; the fake machine keeps the screen of every wait in
 * pc.waits, and the checks read it after the call has returned. Paths that end the program run as
 * death tests, which match the exit code and the text written at the exit.
 */
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "console/dos/dos.h"
#include "console/fake/fake.h"
#include "console/keys.h"
#include "screen_check.h"
#include "support/scratch_folder.h"
#include "textui/device_error.h"
#include "textui/layout.h"

namespace textui {
namespace {

using namespace console::literals;
using check::cells;
using console::Grid;
namespace key = console::key;

// Cells past the end of a text read as blanks, so the expected text is filled up to the same
// width. A text longer than width would be cut instead.
std::string padded(std::string_view text, std::size_t width) {
    std::string out(text);
    out.resize(width, ' ');
    return out;
}

// Window, colour and cursor all differ from a full-screen console, so a handler that left one of
// them changed would show up when the returned state is compared later.
console::ConsoleState set_caller(console::Console& con) {
    con.Window(10, 5, 60, 18);
    con.TextAttr(0x2C);
    con.GotoXY(4, 6);
    return con.GetTextInfo();
}

TEST(DeviceErrorBox, WriteProtectedOnDriveAThenRetry) {
    const Grid initial = check::patterned_grid(11);
    console::fake::Machine pc(initial);
    const console::ConsoleState caller = set_caller(pc.console);
    pc.keyboard.Push({key::Enter});

    // Code 0 with device 0 is the write-protect error on drive A. The Enter pushed above is what
    // ends the wait.
    EXPECT_EQ(device_error_handler(0, 0x0000), device_error_retry);

    ASSERT_EQ(pc.waits.size(), 1u);
    const Grid& shown = pc.waits[0].screen;
    // The first line measures 51 columns with the BEL, and the box adds 4: 55 columns, from 14 to
    // 68. Its interior, columns 15 to 67, is the 53 cells compared below.
    const box_rect box{14, 11, 68, 14};
    check::expect_box(shown, box, interior_attribute, interior_attribute);
    // The BEL is measured but takes no cell: the text starts at column 15.
    EXPECT_EQ(cells(shown, 12, 15, 67),
              padded(u8" Fehler: Diskette ist schreibgeschützt Laufwerk: A"_cp437, 53));
    EXPECT_EQ(cells(shown, 13, 15, 67),
              padded(u8" ESC-Abbruch oder andere Taste für Wiederholen"_cp437, 53));
    EXPECT_EQ(pc.display.bells, 1);
    EXPECT_EQ(
        cells(shown, status_row, 1, 80),
        padded(u8" Beseitigen Sie den Fehler und drücken Sie eine beliebige Taste"_cp437, 80));
    check::expect_same_outside(initial, shown, box, status_row);

    // Retry: the screen under the box is back, the status row blank, and
    // on the terminal before DOS repeats the operation (a copy's box).
    const Grid& after = pc.console.Screen();
    EXPECT_TRUE(pc.display.last == after);
    check::expect_same_outside(initial, after, {}, status_row);
    EXPECT_EQ(cells(after, status_row, 1, 80), std::string(80, ' '));
    for (int column = 1; column <= 80; ++column)
        EXPECT_EQ(check::at(after, column, status_row).attr, title_attribute);
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
}

TEST(DeviceErrorBox, NamesTheErrorAndTheDrive) {
    struct text_case {
        std::uint8_t code;
        std::uint16_t device;
        std::string_view line;  // the first box line as shown
    };
    // The low byte of device gives the drive: 0x7F19 has 0x19 = 25, which is Z, while 0x1A = 26
    // lies past Z and shows as a question mark. Codes 16 and 255 have no text of their own.
    const text_case cases[] = {
        {13, 0x0000, " Fehler: Fehler Laufwerk: A"},
        {14, 0x0001, " Fehler: Fehler Laufwerk: B"},
        {2, 0x0002, u8" Fehler: Gerät nicht bereit Laufwerk: C"_cp437},
        {15, 0x0003, " Fehler: illegaler Diskettenwechsel Laufwerk: D"},
        {16, 0x0002, " Fehler: unbekannter Fehler Laufwerk: C"},
        {255, 0x7F19, " Fehler: unbekannter Fehler Laufwerk: Z"},
        {12, 0x001A, " Fehler: allgemeiner Fehler Laufwerk: ?"},
    };
    for (const text_case& c : cases) {
        SCOPED_TRACE(c.line);
        console::fake::Machine pc;
        pc.keyboard.Push({key::Space});
        EXPECT_EQ(device_error_handler(c.code, c.device), device_error_retry);
        // A one-line-plus-one box is centred on rows 11-14.
        const int width = static_cast<int>(c.line.size()) + 1;
        // The added 1 stands for the BEL, and 46 is the width of the second box line, which
        // decides when the first is shorter. For the first case 27 + 1 = 28 gives way to 46, so
        // left is (79 - 46) / 2 = 16 and the text is read from column 17 to 43.
        const int left = (79 - std::max(width, 46)) / 2;
        EXPECT_EQ(cells(pc.waits.at(0).screen, 12, left + 1, left + width - 1), c.line);
    }
}

TEST(DeviceErrorBox, EveryKeyButEscRetries) {
    for (std::uint16_t k :
         {key::Enter, key::Space, std::uint16_t{0x1E61}, key::F1, key::Up, std::uint16_t{0x011C}}) {
        SCOPED_TRACE(k);
        console::fake::Machine pc;
        pc.keyboard.Push({k});
        EXPECT_EQ(device_error_handler(0, 0), device_error_retry);
        // The handler took exactly the one key, so nothing is left and nothing more was asked for.
        EXPECT_EQ(pc.keyboard.Left(), 0u);
    }
}

// EXPECT_EXIT runs each block in a child process and matches the child's stderr. The machine is
// made inside the block, so its whole life is in that child.
TEST(DeviceErrorBoxDeathTest, EscOrANonDiskErrorEndsTheProgram) {
    // The umlauts are matched loosely.
    EXPECT_EXIT(
        {
            console::fake::Machine pc;
            pc.keyboard.Push({key::Esc});
            device_error_handler(2, 0x0000);
        },
        ::testing::ExitedWithCode(3),
        "FEHLER(.|\n)*--- stdout ---\nAbbruch gew.+hlt bei Ger.+tefehler\\.\\.\\.\n");
    // A printer error asks nothing: no key is scripted, so a wait would abort.
    EXPECT_EXIT(
        {
            console::fake::Machine pc;
            device_error_handler(9, 0x8000);
        },
        ::testing::ExitedWithCode(3), "--- stdout ---\nFataler Ger.+tefehler\\.\\.\\.\n");
}

// A DOS whose drive A: stands for a host directory that is not there yet:
// every file operation on A: meets "drive not ready".
class empty_drive {
  public:
    // Only the path is formed here. The directory stays absent until insert_disk, and that absence
    // is what makes the drive not ready.
    empty_drive() : root_(scratch_ / "floppy"), dos_(machine(root_)) {
        install_device_error_handler(dos_);
    }

    void insert_disk() { std::filesystem::create_directory(root_); }
    console::dos::Dos& dos() { return dos_; }

  private:
    // Static, because it runs while the members are still being initialised and may use only its
    // argument. Entry 0 of drives is A:.
    static console::dos::Machine machine(const std::filesystem::path& root) {
        console::dos::Machine m;
        m.drives[0].emplace();
        m.drives[0]->root = root;
        return m;
    }
    // The order of these members matters: root_ is built from scratch_ and dos_ from root_, and
    // members are initialised in the order of their declaration.
    test_support::ScratchFolder scratch_{"menus-device-error"};
    std::filesystem::path root_;
    console::dos::Dos dos_;
};

TEST(DeviceErrorHook, RetryRepeatsTheOperationUntilTheDriveAnswers) {
    const Grid initial = check::patterned_grid(12);
    console::fake::Machine pc(initial);
    const console::ConsoleState caller = set_caller(pc.console);
    empty_drive drive;
    // The first retry meets the same error; the disk goes in before the second.
    pc.on_wait = [&](std::size_t waits) {
        // At the second wait the directory appears before the handler gets its key. The first
        // Enter therefore repeats Create against the missing drive, and the second Enter repeats
        // it against one that answers.
        if (waits == 2) drive.insert_disk();
    };
    pc.keyboard.Push({key::Enter, key::Enter});

    const auto handle = drive.dos().Create("A:\\NEU.TXT", 0);

    ASSERT_TRUE(handle.ok()) << static_cast<int>(handle.error());
    // Two waits mean that the box came up once for the first attempt and once for the first retry,
    // and not after the retry that succeeded.
    ASSERT_EQ(pc.waits.size(), 2u);
    for (const console::fake::Waited& w : pc.waits)
        EXPECT_EQ(cells(w.screen, 12, 17, 55),
                  u8" Fehler: Gerät nicht bereit Laufwerk: A"_cp437.view());
    check::expect_same_outside(initial, pc.console.Screen(), {}, status_row);
    EXPECT_EQ(cells(pc.console.Screen(), status_row, 1, 80), std::string(80, ' '));
    EXPECT_EQ(pc.console.GetTextInfo(), caller);
    EXPECT_EQ(drive.dos().Close(*handle), console::dos::Error::None);
}

// Esc is pressed while Dos is inside Open, so this shows that the installed handler ends the
// program from there instead of handing an error back to the caller of Open.
TEST(DeviceErrorHookDeathTest, EscInsideAFileOperationEndsWithCode3) {
    console::fake::Machine pc;
    empty_drive drive;  // made here, so that this process removes it
    pc.keyboard.Push({key::Esc});
    EXPECT_EXIT(drive.dos().Open("A:\\ZTRD.COM", console::dos::open_mode::kRead),
                ::testing::ExitedWithCode(3), "--- stdout ---\nAbbruch gew.+hlt bei Ger.+tefehler");
}

}  // namespace
}  // namespace textui
