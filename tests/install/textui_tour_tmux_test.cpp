// The toolkit tour on a real terminal: a private tmux server runs it in an
// 80 x 25 pane, the test answers every element with keys and reads the
// pane back.

#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tmux_pane.h"

namespace {

// The tour in a pane of a tmux server of our own, without LANG (as in CI);
// its temporary drives go below Tmp(), and the shell reports the exit code
// and whether the terminal is canonical again.
class TourPane : public tmux::Pane {
  public:
    explicit TourPane(const std::string& term = "tmux-256color")
        : tmux::Pane(80, 25,
                     [&term](const std::filesystem::path& dir) { return Script(dir, term); }) {}
    std::filesystem::path Tmp() const { return Dir() / "tmp"; }

  private:
    static std::string Script(const std::filesystem::path& dir, const std::string& term) {
        std::filesystem::create_directory(dir / "tmp");
        // The shell outlives a Ctrl-C meant for the tour.
        return "trap true INT\nenv -u LANG -u LC_ALL -u LC_CTYPE TERM=" + term +
               " TMPDIR=" + (dir / "tmp").string() + " " + TOUR_PROGRAM +
               "\necho \"rc=$? $(stty -a | tr ' ;' '\\n\\n' | grep -x -- "
               "'-\\{0,1\\}icanon')\"\nexec sleep 600\n";
    }
};

std::string Repeat(const std::string& glyph, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += glyph;
    return out;
}

// Answers every element up to the device-error box: each screen is waited
// for by a text of its own (none: at once), then answered. Alt+R in a menu
// and Home and End in the path field are no answer and type nothing.
void AnswerUpToTheDeviceError(const TourPane& pane) {
    const std::pair<const char*, const char*> steps[] = {
        {"Funkuhr", "Enter"},  // stops the scrolling status row
        {"Installationsdiskette", "Enter"},
        {"Demonstrationsprogramme", "Right Enter"},
        {"seriellen Schnittstelle", "Up Enter"},
        {"Standardinstallation", "M-r Down Enter"},
        {"Aachen", "Down Down Enter"},
        {"Ziellaufwerk", "-l TEMPOLI"},
        {"TEMPOLI", "Enter"},
        {"mit Laufwerk an", "Enter"},
        {nullptr, "-l 'd:\\tempoli'"},
        {"d:\\tempoli", "Home End Enter"},
    };
    for (const auto& [screen, keys] : steps) {
        if (screen != nullptr) {
            ASSERT_TRUE(pane.WaitFor(screen)) << screen << "\n" << pane.Text();
        }
        pane.Keys(keys);
    }
    ASSERT_TRUE(pane.WaitFor("Gerät nicht bereit Laufwerk: D")) << pane.Text();
}

TEST(TextuiTour, FirstScreenIsTheTitleOverTheShade) {
    TourPane pane;
    ASSERT_TRUE(pane.WaitFor("Funkuhr")) << pane.Text();
    const auto styled = pane.Screen("-e -N");
    ASSERT_GE(styled.size(), 25u);
    // Yellow on blue, centred; the work area dark grey shade on cyan.
    EXPECT_EQ(styled[0].rfind(std::string("\x1b[93m\x1b[44m") + std::string(22, ' ') +
                                  " Installation tempolino für DCF77",
                              0),
              0u)
        << styled[0];
    EXPECT_EQ(styled[1].rfind("\x1b[90m\x1b[46m" + Repeat("░", 80), 0), 0u) << styled[1];
    const auto plain = pane.Screen();
    for (int row = 2; row <= 24; ++row) EXPECT_EQ(plain[row - 1], Repeat("░", 80)) << row;
}

TEST(TextuiTour, EveryElementAnsweredEndsCleanly) {
    struct Case {
        const char* name;
        const char* term;
        const char* keys;    // at the device-error box, and after it
        const char* result;  // the shell's line after the program
        const char* last;    // what the screen shows above it
    };
    // Only Esc is the fatal end; Alt+R and Home are other keys: retry.
    const Case cases[] = {
        {"retry", "tmux-256color", "Enter", "rc=0 icanon", nullptr},
        {"Esc", "tmux-256color", "Escape", "rc=3 icanon", "FEHLER..."},
        {"Alt+R on xterm", "xterm-256color", "M-r", "rc=0 icanon", nullptr},
        {"Home on screen", "screen", "Home", "rc=0 icanon", nullptr},
        {"End on linux", "linux", "End", "rc=0 icanon", nullptr},
    };
    for (const auto& c : cases) {
        TourPane pane(c.term);
        ASSERT_NO_FATAL_FAILURE(AnswerUpToTheDeviceError(pane)) << c.name;
        pane.Keys(c.keys);
        if (c.last == nullptr) {
            // The retry found the drive ready; the answers come back.
            ASSERT_TRUE(pane.WaitFor("Ihre Antworten")) << pane.Text();
            const std::string text = pane.Text();
            for (const char* answer : {"Windows-Programme: NEIN", "COM3", "Individuell",
                                       "Standort: Berlin", "Ziel: D:\\tempoli"})
                EXPECT_NE(text.find(answer), std::string::npos) << answer << "\n" << text;
            pane.Keys("Enter");
        }
        ASSERT_TRUE(pane.WaitFor("rc=")) << c.name << "\n" << pane.Text();
        EXPECT_EQ(pane.Tmux("display-message -p '#{alternate_on},#{cursor_flag}'"), "0,1\n")
            << c.name;
        auto screen = pane.Screen();
        while (!screen.empty() && screen.back().empty()) screen.pop_back();
        ASSERT_FALSE(screen.empty()) << c.name;
        EXPECT_EQ(screen.back(), c.result) << c.name;
        if (c.last != nullptr) {
            EXPECT_EQ(screen.front(), c.last) << c.name;
        }
        // The temporary drives are gone, after a fatal error as well.
        EXPECT_TRUE(std::filesystem::is_empty(pane.Tmp())) << c.name;
    }
}

// Killed at the device-error box, when the temporary drives hold the
// driver and its copy, the tour leaves nothing behind.
TEST(TextuiTour, KilledBySignalLeavesNothingBehind) {
    struct Case {
        const char* name;
        std::function<void(const TourPane&)> end;
        const char* result;
    };
    const Case cases[] = {
        {"Ctrl-C", [](const TourPane& p) { p.Keys("C-c"); }, "rc=130 icanon"},
        {"SIGTERM", [](const TourPane& p) { kill(p.Program(), SIGTERM); }, "rc=143 icanon"},
        {"SIGHUP", [](const TourPane& p) { kill(p.Program(), SIGHUP); }, "rc=129 icanon"},
    };
    for (const auto& c : cases) {
        TourPane pane;
        ASSERT_NO_FATAL_FAILURE(AnswerUpToTheDeviceError(pane)) << c.name;
        ASSERT_FALSE(std::filesystem::is_empty(pane.Tmp())) << c.name;
        c.end(pane);
        ASSERT_TRUE(pane.WaitFor("rc=")) << c.name << "\n" << pane.Text();
        auto screen = pane.Screen();
        while (!screen.empty() && screen.back().empty()) screen.pop_back();
        ASSERT_FALSE(screen.empty()) << c.name;
        EXPECT_EQ(screen.back(), c.result) << c.name;
        EXPECT_TRUE(std::filesystem::is_empty(pane.Tmp())) << c.name;
    }
}

}  // namespace
