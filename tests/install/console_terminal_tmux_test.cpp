// The console's terminal backend on a real terminal: a tmux server of our
// own runs the console demo program in a pane, and the pane is read back
// with its colours.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo/demo_status.h"
#include "tmux_pane.h"

namespace {

using tmux::Lines;
using tmux::Quote;

// One cell of the pane as capture-pane -e shows it; colours in ANSI
// numbering (0-15), -1 for the default.
struct Styled {
    std::string glyph{};
    int fg = -1, bg = -1;
    bool bold = false, blink = false, reverse = false;
    friend bool operator==(const Styled&, const Styled&) = default;
};

std::vector<std::vector<Styled>> ParseStyled(const std::string& text) {
    std::vector<std::vector<Styled>> rows;
    Styled pen;
    for (const std::string& line : Lines(text)) {
        std::vector<Styled> row;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == '\x1b' && i + 1 < line.size() && line[i + 1] == '[') {
                const std::size_t end = line.find_first_of("mABCDHJK", i + 2);
                std::vector<int> params;
                std::istringstream list(line.substr(i + 2, end - i - 2));
                for (std::string p; std::getline(list, p, ';');)
                    params.push_back(p.empty() ? 0 : std::stoi(p));
                if (params.empty()) params.push_back(0);
                for (std::size_t k = 0; k < params.size(); ++k) {
                    const int p = params[k];
                    if (p == 0)
                        pen = Styled{};
                    else if (p == 1)
                        pen.bold = true;
                    else if (p == 5)
                        pen.blink = true;
                    else if (p == 7)
                        pen.reverse = true;
                    else if (p >= 30 && p <= 37)
                        pen.fg = p - 30;
                    else if (p >= 90 && p <= 97)
                        pen.fg = p - 90 + 8;
                    else if (p == 39)
                        pen.fg = -1;
                    else if (p >= 40 && p <= 47)
                        pen.bg = p - 40;
                    else if (p >= 100 && p <= 107)
                        pen.bg = p - 100 + 8;
                    else if (p == 49)
                        pen.bg = -1;
                    else if ((p == 38 || p == 48) && k + 2 < params.size() && params[k + 1] == 5) {
                        (p == 38 ? pen.fg : pen.bg) = params[k + 2];
                        k += 2;
                    }
                }
                i = end + 1;
                continue;
            }
            std::size_t length = 1;
            const auto lead = static_cast<unsigned char>(line[i]);
            if (lead >= 0xF0)
                length = 4;
            else if (lead >= 0xE0)
                length = 3;
            else if (lead >= 0xC0)
                length = 2;
            Styled cell = pen;
            cell.glyph = line.substr(i, length);
            row.push_back(cell);
            i += length;
        }
        rows.push_back(row);
    }
    return rows;
}

// A private tmux server with one pane that runs a shell script.
// The demo's pane, read back with its colours as well.
class Pane : public tmux::Pane {
  public:
    using tmux::Pane::Pane;
    std::vector<std::vector<Styled>> Cells() const {
        return ParseStyled(Tmux("capture-pane -p -e -N"));
    }
};

// The demo without LANG (as in CI), then its exit code and whether the
// terminal is back in canonical mode.
std::string Script(const std::string& term, const std::string& redirect = "",
                   const std::string& first = "") {
    // The shell outlives a Ctrl-C meant for the program.
    return first + "trap true INT\nenv -u LANG -u LC_ALL -u LC_CTYPE TERM=" + term + " " +
           DEMO_PROGRAM + " " + redirect +
           "\necho \"rc=$? $(stty -a | tr ' ;' '\\n\\n' | grep -x -- '-\\{0,1\\}icanon')\"\n" +
           "exec sleep 600\n";
}

struct CellCase {
    int column = 0, row = 0;
    const char* glyph = "";
    int fg = -1, bg = -1;  // ANSI numbers, -1 the terminal's default
    bool bold = false, blink = false, reverse = false;
};

struct TerminalCase {
    const char* term;
    int width, height;
    std::vector<CellCase> cells;
};

TEST(ConsoleTerminal, GlyphsAndColoursOnTheRealScreen) {
    const TerminalCase cases[] = {
        {"tmux-256color",
         80,
         25,
         {{.column = 2, .row = 1, .glyph = "P", .fg = 11, .bg = 4},
          {.column = 4, .row = 1, .glyph = "ü", .fg = 11, .bg = 4},
          {.column = 80, .row = 1, .glyph = " ", .fg = 11, .bg = 4},
          {.column = 1, .row = 2, .glyph = "░", .fg = 8, .bg = 6},
          {.column = 80, .row = 2, .glyph = "░", .fg = 8, .bg = 6},
          {.column = 10, .row = 4, .glyph = "╔", .fg = 15, .bg = 4},
          {.column = 11, .row = 4, .glyph = "═", .fg = 15, .bg = 4},
          {.column = 17, .row = 4, .glyph = "╗", .fg = 15, .bg = 4},
          {.column = 10, .row = 5, .glyph = "║", .fg = 15, .bg = 4},
          {.column = 11, .row = 5, .glyph = "↑", .fg = 15, .bg = 1},
          {.column = 12, .row = 5, .glyph = "↓", .fg = 15, .bg = 1},
          {.column = 13, .row = 5, .glyph = "→", .fg = 15, .bg = 1},
          {.column = 14, .row = 5, .glyph = "←", .fg = 15, .bg = 1},
          {.column = 15, .row = 5, .glyph = "ä", .fg = 15, .bg = 1},
          {.column = 16, .row = 5, .glyph = "ß", .fg = 15, .bg = 1},
          {.column = 10, .row = 6, .glyph = "╚", .fg = 15, .bg = 4},
          {.column = 10, .row = 8, .glyph = "b", .fg = 11, .bg = 4, .blink = true},
          {.column = 1, .row = 10, .glyph = "T", .fg = 7, .bg = 0}}},
        // Eight colours: the bright ones become bold.
        {"screen",
         100,
         30,
         {{.column = 2, .row = 1, .glyph = "P", .fg = 3, .bg = 4, .bold = true},
          {.column = 1, .row = 2, .glyph = "░", .fg = 0, .bg = 6, .bold = true},
          {.column = 10, .row = 4, .glyph = "╔", .fg = 7, .bg = 4, .bold = true},
          {.column = 13, .row = 5, .glyph = "→", .fg = 7, .bg = 1, .bold = true},
          {.column = 10, .row = 8, .glyph = "b", .fg = 3, .bg = 4, .bold = true, .blink = true},
          {.column = 1, .row = 10, .glyph = "T", .fg = 7, .bg = 0}}},
        // No colours: only a light grey background is reverse video, so the
        // chosen answer stands out from the other.
        {"vt220",
         80,
         25,
         {{.column = 21, .row = 8, .glyph = "J", .reverse = true},
          {.column = 25, .row = 8, .glyph = "N"},
          {.column = 10, .row = 4, .glyph = "╔", .bold = true}}},
    };
    for (const auto& c : cases) {
        Pane pane(c.width, c.height, Script(c.term));
        ASSERT_TRUE(pane.WaitFor("Taste:")) << c.term;
        EXPECT_EQ(pane.Row(1), " Prüfbild für DCF77") << c.term;
        const auto cells = pane.Cells();
        for (const auto& e : c.cells) {
            ASSERT_LT(e.row - 1, static_cast<int>(cells.size())) << c.term;
            ASSERT_LT(e.column - 1, static_cast<int>(cells[e.row - 1].size()))
                << c.term << " " << e.column << "," << e.row;
            const Styled& got = cells[e.row - 1][e.column - 1];
            const std::string where = std::string(c.term) + " at " + std::to_string(e.column) +
                                      "," + std::to_string(e.row);
            EXPECT_EQ(got.glyph, e.glyph) << where;
            EXPECT_EQ(got.fg, e.fg) << where;
            EXPECT_EQ(got.bg, e.bg) << where;
            EXPECT_EQ(got.bold, e.bold) << where;
            EXPECT_EQ(got.blink, e.blink) << where;
            EXPECT_EQ(got.reverse, e.reverse) << where;
        }
        EXPECT_EQ(pane.Format("#{cursor_x},#{cursor_y},#{cursor_flag}"), "6,9,1") << c.term;
        pane.Keys("h");
        ASSERT_TRUE(pane.WaitFor("Taste: 2368"));
        EXPECT_EQ(pane.Format("#{cursor_flag}"), "0") << c.term;
    }
}

enum class Colours { Sixteen, Eight, None };

// The colours of the demo's status row as a terminal of each kind must show
// them, in ANSI numbers (0 black, 1 red, 2 green, 3 yellow, 4 blue, 7 light
// grey, +8 bright): with eight colours a bright foreground is bold, without
// colours only a light grey background is reverse video.
struct AttributeLook {
    std::uint8_t attribute;
    Styled sixteen, eight, none;
};
const AttributeLook kStatusLooks[] = {
    // Yellow on blue, the installer's title and status rows.
    {.attribute = 0x1E,
     .sixteen = {.fg = 11, .bg = 4},
     .eight = {.fg = 3, .bg = 4, .bold = true},
     .none = {.bold = true}},
    // White on red, the message box.
    {.attribute = 0x4F,
     .sixteen = {.fg = 15, .bg = 1},
     .eight = {.fg = 7, .bg = 1, .bold = true},
     .none = {.bold = true}},
    // Yellow on blue, blinking.
    {.attribute = 0x9E,
     .sixteen = {.fg = 11, .bg = 4, .blink = true},
     .eight = {.fg = 3, .bg = 4, .bold = true, .blink = true},
     .none = {.bold = true, .blink = true}},
    // Black on light grey, the chosen answer.
    {.attribute = 0x70,
     .sixteen = {.fg = 0, .bg = 7},
     .eight = {.fg = 0, .bg = 7},
     .none = {.reverse = true}},
    // Light green on green.
    {.attribute = 0x2A,
     .sixteen = {.fg = 10, .bg = 2},
     .eight = {.fg = 2, .bg = 2, .bold = true},
     .none = {.bold = true}},
};

// How a console cell must look in the pane; nothing for an attribute the
// table does not know.
std::optional<Styled> Expected(console::Cell cell, Colours colours) {
    for (const AttributeLook& known : kStatusLooks) {
        if (known.attribute != cell.attr) continue;
        Styled look = colours == Colours::Sixteen ? known.sixteen
                      : colours == Colours::Eight ? known.eight
                                                  : known.none;
        console::cp437::AppendUtf8(look.glyph, console::cp437::Glyph(cell.ch));
        return look;
    }
    return std::nullopt;
}

// The first cell of `row` that does not show `wanted`, described; empty when
// all do. A blank shows neither its foreground, nor bold, nor blink. Cells
// that the terminal erased after the last written one are missing from
// capture-pane (tmux shows them in the erasing colour but does not report
// it): only a blank may be missing.
std::string Mismatch(const std::vector<std::vector<Styled>>& cells, int row,
                     const std::array<console::Cell, console::kColumns>& wanted, Colours colours) {
    if (row > static_cast<int>(cells.size())) return "no row " + std::to_string(row);
    const auto& got = cells[row - 1];
    for (int column = 1; column <= console::kColumns; ++column) {
        const std::optional<Styled> expected = Expected(wanted[column - 1], colours);
        if (!expected)
            return "column " + std::to_string(column) + ": attribute " +
                   std::to_string(wanted[column - 1].attr) + " has no look in the table";
        const Styled& want = *expected;
        const bool blank = want.glyph == " ";
        if (column > static_cast<int>(got.size())) {
            if (blank) continue;
            return "no column " + std::to_string(column);
        }
        const Styled& is = got[column - 1];
        if (is.glyph != want.glyph || is.bg != want.bg || is.reverse != want.reverse ||
            (!blank && (is.fg != want.fg || is.bold != want.bold || is.blink != want.blink)))
            return "column " + std::to_string(column) + ": '" + is.glyph + "' " +
                   std::to_string(is.fg) + "/" + std::to_string(is.bg) + (is.bold ? " bold" : "") +
                   (is.blink ? " blink" : "") + (is.reverse ? " reverse" : "") + ", wanted '" +
                   want.glyph + "' " + std::to_string(want.fg) + "/" + std::to_string(want.bg) +
                   (want.bold ? " bold" : "") + (want.blink ? " blink" : "") +
                   (want.reverse ? " reverse" : "");
    }
    return {};
}

// The bottom row scrolls as the status line does (cells moved one column
// left, one new cell) and must show the console's row after every step,
// the cell at column 80 included. Where the terminal deletes characters and
// erases in the blank's colour, the presenter has it move the cells.
TEST(ConsoleTerminal, ScrollingRowShowsTheGridAfterEveryStep) {
    struct Case {
        const char* term;
        Colours colours;
        bool deletes;  // moves the cells with delete-character
    };
    const Case cases[] = {
        {"tmux-256color", Colours::Sixteen, false},
        {"screen", Colours::Eight, false},
        {"vt220", Colours::None, true},
        {"xterm-256color", Colours::Sixteen, true},
    };
    namespace demo = terminal_demo;
    constexpr int kSteps = 12;
    for (const auto& c : cases) {
        Pane pane(80, 25, Script(c.term));
        ASSERT_TRUE(pane.WaitFor("Taste:")) << c.term;
        EXPECT_EQ(Mismatch(pane.Cells(), demo::kStatusRow, demo::StatusRow(0), c.colours), "")
            << c.term;
        const std::string sent = (pane.Dir() / "sent").string();
        pane.Tmux("pipe-pane -o " + Quote("cat >> " + Quote(sent)));
        std::vector<std::vector<Styled>> first;
        for (int step = 1; step <= kSteps; ++step) {
            pane.Keys("r");
            const auto wanted = demo::StatusRow(static_cast<std::size_t>(step));
            std::string mismatch;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            do {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                mismatch = Mismatch(pane.Cells(), demo::kStatusRow, wanted, c.colours);
            } while (!mismatch.empty() && std::chrono::steady_clock::now() < until);
            ASSERT_EQ(mismatch, "") << c.term << " after step " << step;
            if (step == 1) first = pane.Cells();
        }
        // Nothing above the row moved with it (row 11 counts the keys).
        const auto last = pane.Cells();
        ASSERT_GE(first.size(), 24u);
        ASSERT_GE(last.size(), 24u);
        for (int row = 1; row < demo::kStatusRow; ++row)
            if (row != 11) {
                EXPECT_EQ(last[row - 1], first[row - 1]) << c.term << " row " << row;
            }
        pane.Tmux("pipe-pane");
        std::ifstream file(sent, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(file)),
                                std::istreambuf_iterator<char>());
        const bool deleted =
            bytes.find("\x1b[1P") != std::string::npos || bytes.find("\x1b[P") != std::string::npos;
        EXPECT_EQ(deleted, c.deletes) << c.term;
    }
}

// Every key is one key word on each kind of terminal, whatever its
// description knows: Home and End as tmux sends them, Alt with a letter, a
// lone Esc; an unknown sequence is no key at all. The demo counts keys, so
// a sequence that came apart into Esc and characters would show.
TEST(ConsoleTerminal, KeysArriveAsBiosKeyWords) {
    const std::pair<const char*, const char*> cases[] = {
        {"Up", "4800"},
        {"Down", "5000"},
        {"Left", "4B00"},
        {"Right", "4D00"},
        {"PPage", "4900"},
        {"NPage", "5100"},
        {"Home", "4700"},
        {"End", "4F00"},
        {"IC", "5200"},
        {"DC", "5300"},
        {"F1", "3B00"},
        {"F10", "4400"},
        {"Enter", "1C0D"},
        {"Escape", "011B"},
        {"BSpace", "0E08"},
        {"Tab", "0F09"},
        {"-l ä", "2884"},
        {"-l ß", "0CE1"},
        {"a", "1E61"},
        {"-l Z", "2C5A"},
        {"M-r", "1300"},
        {"M-R", "1300"},
        {"M-1", "7800"},
        {"Home", "4700"},
        // An unknown sequence, then a key: only the key counts.
        {"-H 1b 5b 39 39 7e 78", "2D78"},
        {"-H 1b 5b 31 3b 35 48", "4700"},  // Ctrl+Home
    };
    for (const char* term : {"tmux-256color", "xterm-256color", "screen", "linux"}) {
        Pane pane(80, 25, Script(term));
        ASSERT_TRUE(pane.WaitFor("Taste:")) << term;
        int count = 0;
        for (const auto& [keys, word] : cases) {
            pane.Keys(keys);
            const std::string shown = std::string("Taste: ") + word;
            const std::string counted = "Anzahl: " + std::to_string(++count);
            EXPECT_TRUE(pane.WaitUntil([&] {
                return pane.Row(10).rfind(shown, 0) == 0 && pane.Row(11) == counted;
            })) << term
                << " " << keys << ": " << pane.Row(10) << ", " << pane.Row(11);
        }
        // Nothing more came in after the last one.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(pane.Row(11), "Anzahl: " + std::to_string(std::size(cases))) << term;
    }
}

// Shrunk below 80 x 25 while it runs, the program shows a one-line notice
// and holds the keys typed meanwhile; large enough again, the whole grid
// is back and the keys arrive in order.
TEST(ConsoleTerminal, ShrunkTerminalShowsANoticeAndKeepsTheKeys) {
    for (const auto& [width, height] : {std::pair{79, 25}, std::pair{60, 10}}) {
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        Pane pane(80, 25, Script("xterm-256color"));
        ASSERT_TRUE(pane.WaitFor("Taste:")) << size;
        const auto before = pane.Cells();
        pane.Tmux("resize-window -x " + std::to_string(width) + " -y " + std::to_string(height));
        ASSERT_TRUE(pane.WaitUntil([&] {
            const auto screen = pane.Screen();
            return !screen.empty() && screen[0] == "Terminal zu klein: 80 x 25 nötig";
        })) << size
            << "\n"
            << pane.Text();
        pane.Keys("a b");
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        const auto screen = pane.Screen();
        for (std::size_t row = 1; row < screen.size(); ++row)
            EXPECT_EQ(screen[row], "") << size << " row " << row + 1;
        pane.Tmux("resize-window -x 80 -y 25");
        ASSERT_TRUE(pane.WaitFor("Anzahl: 2")) << size << "\n" << pane.Text();
        EXPECT_EQ(pane.Row(10).substr(0, 11), "Taste: 3062") << size;
        const auto after = pane.Cells();
        ASSERT_EQ(after.size(), before.size()) << size;
        for (std::size_t row = 0; row < after.size(); ++row) {
            if (row == 9 || row == 10) continue;  // the key and the count
            EXPECT_EQ(after[row] == before[row], true) << size << " row " << row + 1;
        }
    }
}

// A program the installer starts has the terminal for its run: the normal
// screen in canonical mode, Ctrl-C its own; afterwards the installer's
// screen is back as it was, nothing of the program's output on it.
TEST(ConsoleTerminal, AStartedProgramGetsTheTerminalForItsRun) {
    Pane pane(80, 25, [](const std::filesystem::path& dir) {
        std::filesystem::create_directory(dir / "c");
        std::ofstream child(dir / "c" / "CHILD.COM");
        child << "#!/bin/sh\n"
                 "stty -a | tr ' ;' '\\n\\n' | grep -x -- '-\\{0,1\\}icanon' > mode\n"
                 "echo Ausgabe des Kindes\n"
                 "read answer\n"
                 "echo \"$answer\" > answer\n"
                 "exit 7\n";
        child.close();
        std::filesystem::permissions(dir / "c" / "CHILD.COM", std::filesystem::perms::owner_all);
        return "echo Vorher im Terminal\ntrap true INT\ncd " + Quote((dir / "c").string()) +
               "\nenv -u LANG -u LC_ALL -u LC_CTYPE TERM=xterm-256color TEMPOLINO_DRIVE_C=. " +
               DEMO_PROGRAM + "\necho \"rc=$?\"\nexec sleep 600\n";
    });
    ASSERT_TRUE(pane.WaitFor("Taste:"));
    const auto before = pane.Cells();
    const auto compare_with_before = [&](const char* when) {
        const auto after = pane.Cells();
        ASSERT_EQ(after.size(), before.size()) << when;
        for (std::size_t row = 0; row < after.size(); ++row) {
            if (row >= 9 && row <= 11) continue;  // key, count, the program's status
            EXPECT_EQ(after[row] == before[row], true) << when << " row " << row + 1;
        }
        EXPECT_EQ(pane.Text().find("Ausgabe"), std::string::npos) << when;
    };
    // An answer and an exit code.
    pane.Keys("p");
    ASSERT_TRUE(pane.WaitFor("Ausgabe des Kindes")) << pane.Text();
    EXPECT_EQ(pane.Format("#{alternate_on},#{keypad_flag},#{cursor_flag}"), "0,0,1");
    // The program starts on a clean screen: what stood there before the
    // installer is out of sight.
    EXPECT_EQ(pane.Row(1), "Ausgabe des Kindes") << pane.Text();
    EXPECT_EQ(pane.Text().find("Vorher"), std::string::npos) << pane.Text();
    pane.Keys("-l ja");
    pane.Keys("Enter");
    ASSERT_TRUE(pane.WaitFor("Programm: 0007")) << pane.Text();
    EXPECT_EQ(pane.Format("#{alternate_on}"), "1");
    compare_with_before("after the answer");
    std::ifstream mode(pane.Dir() / "c" / "mode"), answer(pane.Dir() / "c" / "answer");
    std::string line;
    EXPECT_TRUE(std::getline(mode, line) && line == "icanon") << line;
    EXPECT_TRUE(std::getline(answer, line) && line == "ja") << line;
    // Ctrl-C ends the program, not the installer.
    pane.Keys("p");
    ASSERT_TRUE(pane.WaitUntil([&] { return pane.Format("#{alternate_on}") == "0"; }));
    ASSERT_TRUE(pane.WaitFor("Ausgabe des Kindes")) << pane.Text();
    pane.Keys("C-c");
    ASSERT_TRUE(pane.WaitFor("Programm: 0100")) << pane.Text();
    compare_with_before("after Ctrl-C");
    pane.Keys("q");
    ASSERT_TRUE(pane.WaitFor("rc=0")) << pane.Text();
}

// CPU time of a process so far, in clock ticks.
long CpuTicks(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string field;
    long user = 0, system = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14) user = std::stol(field);
        if (index == 15) system = std::stol(field);
    }
    return user + system;
}

// A wait for a key or a deadline sleeps in the kernel: it ends at the key
// or at its time, and costs no CPU meanwhile.
TEST(ConsoleTerminal, WaitForAKeyOrATimeSleeps) {
    Pane pane(80, 25, Script("xterm-256color"));
    ASSERT_TRUE(pane.WaitFor("Taste:"));
    pane.Keys("W");
    ASSERT_TRUE(pane.WaitFor("Warten: Zeit")) << pane.Text();
    pane.Keys("w");
    ASSERT_TRUE(pane.WaitFor("Taste: 1177"));
    const pid_t program = pane.Program();
    const long before = CpuTicks(program);
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_LT(CpuTicks(program) - before, 10);  // a busy loop would take about 100
    pane.Keys("x");
    ASSERT_TRUE(pane.WaitFor("Warten: Taste")) << pane.Text();
    EXPECT_TRUE(pane.WaitFor("Taste: 2D78"));  // the key is still there for the next reader
}

struct EndCase {
    const char* name;
    std::function<void(const Pane&)> end;
    const char* result;  // the script's line after the program
};

TEST(ConsoleTerminal, EveryWayOutRestoresTheTerminal) {
    const EndCase cases[] = {
        {"normal end", [](const Pane& p) { p.Keys("s h q"); }, "rc=0 icanon"},
        {"fatal error", [](const Pane& p) { p.Keys("f"); }, "rc=3 icanon"},
        {"Ctrl-C", [](const Pane& p) { p.Keys("h C-c"); }, "rc=130 icanon"},
        {"SIGTERM", [](const Pane& p) { kill(p.Program(), SIGTERM); }, "rc=143 icanon"},
        {"SIGHUP", [](const Pane& p) { kill(p.Program(), SIGHUP); }, "rc=129 icanon"},
        // Ctrl-\ on the keyboard.
        {"SIGQUIT", [](const Pane& p) { kill(p.Program(), SIGQUIT); }, "rc=131 icanon"},
    };
    for (const auto& c : cases) {
        Pane pane(80, 25, Script("tmux-256color", "", "echo Vorher im Terminal\n"));
        ASSERT_TRUE(pane.WaitFor("Taste:")) << c.name;
        c.end(pane);
        ASSERT_TRUE(pane.WaitFor("rc=")) << c.name;
        EXPECT_EQ(pane.Format("#{alternate_on},#{cursor_flag},#{keypad_flag}"), "0,1,0") << c.name;
        auto screen = pane.Screen();
        while (!screen.empty() && screen.back().empty()) screen.pop_back();
        ASSERT_FALSE(screen.empty()) << c.name;
        EXPECT_EQ(screen.back(), c.result) << c.name;
        // After a fatal error its screen stays readable; otherwise the
        // program's screen is gone and the normal screen is as it was.
        std::vector<std::string> before(screen.begin(), screen.end() - 1);
        if (std::string(c.name) == "fatal error") {
            EXPECT_EQ(before, (std::vector<std::string>{"FEHLER...", "Gerät nicht gefunden"}));
            // Row 1 in its colours to its end (bright white on blue), the
            // message in the terminal's own.
            const auto cells = pane.Cells();
            ASSERT_GE(cells.size(), 2u);
            ASSERT_GE(cells[0].size(), 80u);
            for (int column = 0; column < 80; ++column) {
                EXPECT_EQ(cells[0][column].bg, 4) << "column " << column + 1;
                if (column < 9) {
                    EXPECT_EQ(cells[0][column].fg, 15) << "column " << column + 1;
                }
            }
            EXPECT_EQ(cells[1].at(0).bg, -1);
            EXPECT_EQ(cells[1].at(0).fg, -1);
        } else {
            for (const auto& line : before)
                EXPECT_EQ(line.find("Taste:"), std::string::npos) << c.name << ": " << line;
        }
    }
}

TEST(ConsoleTerminal, RedirectedStandardOutputGoesToTheFile) {
    const test_support::ScratchFolder scratch("console-out");
    const std::string out = (scratch / "out.txt").string();
    Pane pane(80, 25, Script("tmux-256color", "> " + out));
    ASSERT_TRUE(pane.WaitFor("Taste:"));
    pane.Keys("f");
    ASSERT_TRUE(pane.WaitFor("rc=3"));
    EXPECT_EQ(pane.Row(1), "FEHLER...");
    EXPECT_EQ(pane.Row(2), "rc=3 icanon");
    std::ifstream file(out);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "Gerät nicht gefunden\n");
}

TEST(ConsoleTerminal, TooSmallTerminalEndsWithCode3BeforeDrawing) {
    const std::pair<int, int> sizes[] = {{79, 25}, {80, 24}, {60, 20}};
    for (const auto& [width, height] : sizes) {
        Pane pane(width, height, Script("tmux-256color"));
        const std::string size = std::to_string(width) + " x " + std::to_string(height);
        ASSERT_TRUE(pane.WaitFor("rc=3 icanon")) << size;
        std::string message;  // the pane wraps it at its width
        for (const auto& line : pane.Screen()) {
            if (line.rfind("rc=", 0) == 0) break;
            message += line;
        }
        EXPECT_EQ(message, "install: Das Terminal ist zu klein (" + size +
                               "), nötig sind mindestens 80 x 25 Zeichen.")
            << size;
    }
}

// Types the screen cannot be drawn on end the program before curses starts:
// the message, exit code 3, and the terminal as it was.
TEST(ConsoleTerminal, UnsuitableTerminalTypeEndsWithCode3BeforeDrawing) {
    const std::pair<const char*, const char*> cases[] = {
        {"dumb", "install: Der Terminaltyp (TERM) kann den Cursor nicht setzen"},
        {"tempolino-nocup", "install: Der Terminaltyp (TERM) kann den Cursor nicht setzen"},
        {"tempolino-noclear", "install: Der Terminaltyp (TERM) kann den Bildschirm nicht löschen"},
        {"tempolino-unknown", "install: Terminaltyp unbekannt (TERM)"},
    };
    for (const auto& [term_name, message] : cases) {
        const std::string term = term_name;  // a lambda takes no structured binding in clang 14
        // A full terminal with one of the two taken away, in the pane's own folder.
        Pane pane(80, 25, [&](const std::filesystem::path& dir) {
            const std::string types = Quote((dir / "types").string());
            const std::string terminfo = Quote((dir / "terminfo").string());
            return "printf '%s\\n' 'tempolino-nocup|without cup,' '\tcup@, use=tmux-256color,' "
                   "'tempolino-noclear|without clear,' '\tclear@, use=tmux-256color,' > " +
                   types + "\ntic -x -o " + terminfo + " " + types +
                   "\nexport TERMINFO=" + terminfo + "\n" + Script(term);
        });
        ASSERT_TRUE(pane.WaitFor("rc=3 icanon")) << term;
        EXPECT_EQ(pane.Format("#{alternate_on},#{cursor_flag},#{keypad_flag}"), "0,1,0") << term;
        auto screen = pane.Screen();
        while (!screen.empty() && screen.back().empty()) screen.pop_back();
        EXPECT_EQ(screen, (std::vector<std::string>{message, "rc=3 icanon"})) << term;
    }
}

}  // namespace
