// The installer from start to end on a real terminal: a private tmux server
// runs it on a demo PC made by pc/demo/make-demo-pc (floppy A:, hard disk C:,
// COM1 the receiver simulator), the test answers with keys, compares the
// screen cell by cell at its key moments and the files afterwards.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/statvfs.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "styled_screen.h"
#include "tmux_pane.h"

namespace {

namespace fs = std::filesystem;

enum class Receiver { Answers, Missing };

struct PcSetup {
    std::string arguments;    // the installer's command line
    std::string start = "A";  // the folder it starts in: A or C
    Receiver receiver = Receiver::Answers;
    // Changes to the fresh PC before the installer starts.
    std::function<void(const fs::path& pc)> prepare;
};

std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

const std::string kOldAutoexec =
    "@ECHO OFF\r\nPROMPT $P$G\r\nPATH C:\\DOS;C:\\WINDOWS\r\nSET TEMP=C:\\TEMP\r\n"
    "LH C:\\DOS\\KEYB GR,,C:\\DOS\\KEYBOARD.SYS\r\nLH C:\\DOS\\MOUSE.COM\r\n"
    "LH C:\\DOS\\SMARTDRV.EXE 2048 512\r\n";

// The installer in an 80 x 25 pane without LANG; the shell reports its exit
// code afterwards as "rc=N".
class InstallPane : public tmux::Pane {
  public:
    // `shell_setup`: shell commands for the installer alone (limits, signal
    // dispositions).
    explicit InstallPane(const PcSetup& setup, const std::string& shell_setup = {})
        : tmux::Pane(80, 25, [&](const fs::path& dir) { return Script(dir, setup, shell_setup); }) {
    }

    fs::path Pc() const { return Dir() / "pc"; }
    styled::Screen Cells() const { return styled::Parse(Screen("-e -N")); }
    // Waits for `text`, then compares the screen with `expected`.
    void At(const std::string& text, const styled::Expected& expected) const {
        ASSERT_TRUE(WaitFor(text)) << text << "\n" << Text();
        expected.Check(Cells(), text);
    }
    void Answer(const std::string& text, const std::string& keys) const {
        ASSERT_TRUE(WaitFor(text)) << text << "\n" << Text();
        Keys(keys);
    }
    std::string ExitLine() const {
        if (!WaitFor("rc=")) return "no end\n" + Text();
        for (const auto& line : Screen())
            if (line.rfind("rc=", 0) == 0) return line;
        return {};
    }

  private:
    static std::string Script(const fs::path& dir, const PcSetup& setup,
                              const std::string& shell_setup) {
        const fs::path pc = dir / "pc";
        std::string error;
        if (std::system(
                (std::string(MAKE_DEMO_PC) + " " + BUILD_DIR + " " + pc.string() + " 2>/dev/null")
                    .c_str()) != 0)
            return "echo make-demo-pc failed; exec sleep 600\n";
        if (setup.prepare) setup.prepare(pc);
        // The driver's last run waits for a DCF77 time the simulator never
        // sends: 190 s at a test speed (whole minutes only), about 10 s at 20.
        std::string script = "set -a\n. " + pc.string() + "/pc.env\nTEMPOLINO_DCF77_SPEED=20\n";
        if (setup.receiver == Receiver::Answers) {
            script += std::string(RECEIVER_SIMULATOR) + " > " + (dir / "com1").string() +
                      " &\nsim=$!\nwhile [ ! -s " + (dir / "com1").string() +
                      " ]; do sleep 0.02; done\nTEMPOLINO_COM1=$(head -n 1 " +
                      (dir / "com1").string() + ")\n";
        } else {
            script += "TEMPOLINO_COM1=" + (dir / "no-such-port").string() + "\nsim=\n";
        }
        script += "cd " + (pc / setup.start).string() + "\n(\n" + shell_setup +
                  "\nexec env -u LANG -u LC_ALL TERM=tmux-256color " +
                  (pc / "A" / "INSTALL.EXE").string() + " " + setup.arguments +
                  "\n)\necho \"rc=$?\"\n[ -n \"$sim\" ] && kill $sim\nexec sleep 600\n";
        return script;
    }
};

// The first screen: title, shade and the path box of the worked layout.
styled::Expected PathBox(const std::string& field) {
    styled::Expected e;
    e.Frame().Box(15, 11, 66, 15, 0x1F, 0x17);
    e.Text(12, 16, " Bitte geben Sie das Ziellaufwerk und -pfad ein:", 0x17);
    e.Fill(14, 21, 60, " ", 0x70).Text(14, 21, field, 0x70);
    return e;
}

// A centred message box (white on red) over the shade.
styled::Expected Message(int left, int top, int right, int bottom,
                         const std::vector<std::string>& lines) {
    styled::Expected e;
    e.Frame().Box(left, top, right, bottom, 0x4F, 0x4F).Status("Weiter mit beliebiger Taste");
    for (std::size_t i = 0; i < lines.size(); ++i)
        e.Text(top + 1 + static_cast<int>(i), left + 1, lines[i], 0x4F);
    return e;
}

// The Windows question: W = 63, R = 2, box columns 8-74 and rows 11-14,
// the answers from column 35 (P = 25), " JA " chosen.
styled::Expected WindowsQuestion() {
    styled::Expected e;
    e.Frame().Box(8, 11, 74, 14, 0x1F, 0x17);
    e.Text(12, 9, " Sollen die Demonstrationsprogramme für Windows kopiert werden?", 0x17);
    e.Text(13, 35, " JA ", 0x70).Text(13, 39, "   NEIN ", 0x17);
    e.Status("Bitte benutzen Sie die Cursor-Tasten: '←' '→' zum Ändern!");
    return e;
}

styled::Expected Menu() {
    styled::Expected e;
    e.Frame().Box(26, 3, 55, 6, 0x1F, 0x17);
    e.Fill(4, 27, 54, " ", 0x70).Text(4, 27, "  Standardinstallation", 0x70);
    e.Text(5, 27, "  Individuelle Installation", 0x17);
    e.Status(" Die Systemzeit des Rechners wird beim Einschalten aktualisiert");
    return e;
}

styled::Expected FinalBox() {
    styled::Expected e;
    e.Frame().Box(20, 11, 61, 15, 0x1F, 0x17).Status("Ende mit beliebiger Taste");
    e.Text(12, 21, " tempolino Installation abgeschlossen!", 0x17);
    e.Text(13, 21, " Ihre neue Systemzeit:", 0x17);
    e.Skip(14, 37, 44);  // the time
    return e;
}

TEST(InstallationTmux, TheStandardInstallation) {
    InstallPane pane({});
    ASSERT_NO_FATAL_FAILURE(pane.At("Ziellaufwerk", PathBox("C:\\TEMPOLI")));
    pane.Keys("Enter");
    ASSERT_NO_FATAL_FAILURE(pane.At("Demonstrationsprogramme", WindowsQuestion()));
    pane.Keys("Enter");
    ASSERT_NO_FATAL_FAILURE(
        pane.At("README.WIN",
                Message(4, 11, 78, 14,
                        {" Zur Verwendung der Demonstrationsdateien unter Windows bitte die Datei",
                         " README.WIN im Verzeichnis: C:\\TEMPOLI lesen!"})));
    pane.Keys("Space");
    ASSERT_NO_FATAL_FAILURE(
        pane.At("Verbindung", Message(21, 12, 60, 14, {" Verbindung erfolgreich hergestellt!"})));
    pane.Keys("Space");
    ASSERT_NO_FATAL_FAILURE(pane.At("Standardinstallation", Menu()));
    pane.Keys("Enter");
    ASSERT_NO_FATAL_FAILURE(
        pane.At("AUTOEXEC.ALT", Message(14, 11, 67, 14,
                                        {" Ihre AUTOEXEC.BAT wurde verändert!",
                                         " Die alte Version wurde in AUTOEXEC.ALT umbenannt!"})));
    pane.Keys("Space");
    ASSERT_NO_FATAL_FAILURE(pane.At("abgeschlossen", FinalBox()));
    // The clock: " HH:MM:SS" in light grey on blue at columns 36-44.
    const styled::Screen clock = pane.Cells();
    std::string time;
    for (int column = 37; column <= 44; ++column) time += clock[13][column - 1].glyph;
    EXPECT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    pane.Keys("x");
    EXPECT_EQ(pane.ExitLine(), "rc=0");
    // The key that ended the clock is taken: the shell did not get an "x".
    EXPECT_EQ(pane.Text().find("x\n"), std::string::npos) << pane.Text();

    const fs::path c = pane.Pc() / "C";
    EXPECT_EQ(Read(c / "AUTOEXEC.BAT"),
              "@REM --- tempolino Installation ---\r\n@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n" +
                  kOldAutoexec);
    EXPECT_EQ(Read(c / "AUTOEXEC.ALT"), kOldAutoexec);
    for (const char* name : {"ZTRD.COM", "TIKORA.EXE", "EARTH.BMP", "README.WIN"})
        EXPECT_EQ(Read(c / "TEMPOLI" / name), Read(pane.Pc() / "A" / name)) << name;
    EXPECT_FALSE(fs::exists(c / "TEMPOLI" / "INSTALL.EXE"));
}

TEST(InstallationTmux, TheIndividualInstallationWithOtherAnswers) {
    InstallPane pane({});
    // a:\tempoli is refused (the field empties), c:\tempoli accepted as C:\TEMPOLI.
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Ziellaufwerk", "-l 'a:\\tempoli'"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("a:\\tempoli", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.At("Ziellaufwerk", PathBox("")));
    pane.Keys("-l 'c:\\tempoli'");
    ASSERT_NO_FATAL_FAILURE(pane.Answer("c:\\tempoli", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Right Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Verbindung", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Standardinstallation", "Down Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("ständig kontrolliert", "Enter"));
    // 300 seconds down to 60: one key word per step.
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Sekundenabstand", "-N 240 Down"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer(" 60", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Plausibilitätskontrolle", "Left Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Funkempfang", "Left Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Datum", "Left Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("verschoben werden?", "Left Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Um wieviele Stunden", "Down Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("AUTOEXEC.ALT", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("abgeschlossen", "Enter"));
    EXPECT_EQ(pane.ExitLine(), "rc=0");
    const fs::path c = pane.Pc() / "C";
    EXPECT_EQ(Read(c / "AUTOEXEC.BAT"),
              "@REM --- tempolino Installation ---\r\n"
              "@LH C:\\TEMPOLI\\ZTRD.COM COM1 /R /F60 /C /S /M-1\r\n" +
                  kOldAutoexec);
    EXPECT_FALSE(fs::exists(c / "TEMPOLI" / "TIKORA.EXE"));
    EXPECT_FALSE(fs::exists(pane.Pc() / "A" / "TEMPOLI"));
}

TEST(InstallationTmux, DeinstallInAnyCaseFromAnyDrive) {
    for (const char* arguments : {"DEINSTALL", "deinstall extra"}) {
        SCOPED_TRACE(arguments);
        InstallPane pane({arguments, "C", Receiver::Missing, [](const fs::path& pc) {
                              std::ofstream(pc / "C" / "AUTOEXEC.BAT", std::ios::binary)
                                  << "@ECHO OFF\r\n@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n";
                          }});
        ASSERT_NO_FATAL_FAILURE(
            pane.At("deaktiviert",
                    Message(18, 12, 63, 14, {"Treiber wurde in AUTOEXEC.BAT deaktiviert!"})));
        pane.Keys("Space");
        EXPECT_EQ(pane.ExitLine(), "rc=0");
        EXPECT_EQ(Read(pane.Pc() / "C" / "AUTOEXEC.BAT"),
                  "@ECHO OFF\r\n@REM@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n");
    }
}

TEST(InstallationTmux, FatalEndsShowTheirMessageAndExit3) {
    struct Case {
        PcSetup setup;
        std::vector<std::pair<const char*, const char*>> answers;
        const char* message;
    };
    const Case cases[] = {
        {{"/?", "A", Receiver::Missing, {}}, {}, "... falscher Parameter"},
        {{"", "C", Receiver::Missing, {}}, {}, "... Installation nur von einem Diskettenlaufwerk!"},
        {{"", "A", Receiver::Missing,
          [](const fs::path& pc) { fs::remove(pc / "A" / "ZTRD.COM"); }},
         {{"Ziellaufwerk", "Enter"}},
         "... konnte Verzeichnis oder Treiber nicht finden bzw. erstellen!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        InstallPane pane(c.setup);
        for (const auto& [text, keys] : c.answers) ASSERT_NO_FATAL_FAILURE(pane.Answer(text, keys));
        EXPECT_EQ(pane.ExitLine(), "rc=3");
        const auto screen = pane.Screen();
        ASSERT_GE(screen.size(), 3u);
        EXPECT_EQ(screen[0], "FEHLER...");
        EXPECT_EQ(screen[1], c.message);
        // Row 1 stays white on blue to its end; the message in the terminal's colours.
        styled::Expected end;
        end.Fill(1, 1, 80, " ", 0x1F).Text(1, 1, "FEHLER...", 0x1F).Text(2, 1, c.message, 0x07);
        end.Check(pane.Cells(), c.message);
    }
}

// Each copy is slowed on the host: its box and status line are on the
// terminal while it runs, and a key typed meanwhile answers the next message
// only after that message was on the screen.
TEST(InstallationTmux, TheCopyBoxIsOnTheTerminalWhileTheCopyRuns) {
    const std::string slow = std::string("export LD_PRELOAD=") + SLOW_COPY +
                             " TEMPOLINO_SLOW_COPY_MS=150\n"
                             "export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}"
                             "verify_asan_link_order=0";
    InstallPane pane({}, slow);
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Ziellaufwerk", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Enter"));
    styled::Expected box;
    box.Frame().Box(31, 3, 50, 7, 0x97, 0x97).Text(5, 32, " Bitte warten...", 0x97);
    box.Status("Bitte warten Sie, bis die Dateien kopiert sind!");
    ASSERT_NO_FATAL_FAILURE(pane.At("Bitte warten...", box));
    const fs::path clocks = pane.Pc() / "C" / "TEMPOLI" / "TIKORA.EXE";
    EXPECT_TRUE(!fs::exists(clocks) ||
                fs::file_size(clocks) < fs::file_size(pane.Pc() / "A" / "TIKORA.EXE"))
        << "the copy had ended";
    pane.Keys("Space");
    ASSERT_NO_FATAL_FAILURE(
        pane.At("README.WIN",
                Message(4, 11, 78, 14,
                        {" Zur Verwendung der Demonstrationsdateien unter Windows bitte die Datei",
                         " README.WIN im Verzeichnis: C:\\TEMPOLI lesen!"})));
    // The key typed during the copy took the message away; the next one waits.
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Verbindung", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Standardinstallation", "Escape"));
    EXPECT_EQ(pane.ExitLine(), "rc=1");
    EXPECT_EQ(Read(clocks), Read(pane.Pc() / "A" / "TIKORA.EXE"));
}

TEST(InstallationTmux, TheUserStopsWithExitCode1) {
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, const char*>> answers;
    };
    const Case cases[] = {
        {"Esc in the menu",
         {{"Ziellaufwerk", "Enter"},
          {"Demonstrationsprogramme", "Right Enter"},
          {"Verbindung", "Space"},
          {"Standardinstallation", "Escape"}}},
        {"no receiver, not going on",
         {{"Ziellaufwerk", "Enter"},
          {"Demonstrationsprogramme", "Right Enter"},
          {"nicht geantwortet", "Escape"},
          {"trotz fehlender Verbindung", "Right Enter"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InstallPane pane({"", "A", c.name[0] == 'E' ? Receiver::Answers : Receiver::Missing, {}});
        for (const auto& [text, keys] : c.answers) ASSERT_NO_FATAL_FAILURE(pane.Answer(text, keys));
        EXPECT_EQ(pane.ExitLine(), "rc=1");
        EXPECT_EQ(Read(pane.Pc() / "C" / "AUTOEXEC.BAT"), kOldAutoexec);
        EXPECT_TRUE(fs::exists(pane.Pc() / "C" / "TEMPOLI" / "ZTRD.COM"));
    }
}

TEST(InstallationTmux, NoReceiverAndGoingOnInstallsForCom1) {
    InstallPane pane({"", "A", Receiver::Missing, {}});
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Ziellaufwerk", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Right Enter"));
    ASSERT_NO_FATAL_FAILURE(
        pane.At("nicht geantwortet",
                Message(8, 12, 74, 14,
                        {" Die tempolino hat an dieser Schnittstelle nicht geantwortet!!!"})));
    pane.Keys("Escape");
    ASSERT_NO_FATAL_FAILURE(pane.Answer("trotz fehlender Verbindung", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Standardinstallation", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("AUTOEXEC.ALT", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("abgeschlossen", "Enter"));
    EXPECT_EQ(pane.ExitLine(), "rc=0");
    EXPECT_NE(Read(pane.Pc() / "C" / "AUTOEXEC.BAT").find("@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n"),
              std::string::npos);
}

// The floppy taken out while the path box waits: the driver's copy meets a
// drive that is not ready; once the floppy is back, any key retries.
TEST(InstallationTmux, TheFloppyOutOfItsDriveIsAskedForAndRetried) {
    InstallPane pane({"", "A", Receiver::Missing, {}});
    ASSERT_TRUE(pane.WaitFor("Ziellaufwerk")) << pane.Text();
    fs::rename(pane.Pc() / "A", pane.Pc() / "A.out");
    pane.Keys("Enter");
    // "\a Fehler: Gerät nicht bereit Laufwerk: A", 40 columns as counted (the
    // bell takes no cell), and the second line of 46: columns 16-65, rows 11-14.
    styled::Expected box;
    box.Frame().Box(16, 11, 65, 14, 0x17, 0x17);
    box.Text(12, 17, " Fehler: Gerät nicht bereit Laufwerk: A", 0x17);
    box.Text(13, 17, " ESC-Abbruch oder andere Taste für Wiederholen", 0x17);
    box.Status("Beseitigen Sie den Fehler und drücken Sie eine beliebige Taste");
    ASSERT_NO_FATAL_FAILURE(pane.At("Laufwerk: A", box));
    fs::rename(pane.Pc() / "A.out", pane.Pc() / "A");
    pane.Keys("Space");
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Right Enter"));
    EXPECT_EQ(Read(pane.Pc() / "C" / "TEMPOLI" / "ZTRD.COM"), Read(pane.Pc() / "A" / "ZTRD.COM"));
}

// --- A real full disk: C: on a small file system.

// C: moved onto a tmpfs just large enough for what it holds, the driver and
// a little more; unmounted when the test ends.
class SmallDriveC {
  public:
    ~SmallDriveC() { Unmount(); }
    void Unmount() {
        if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
        mounted_.clear();
    }
    // Empty on success, otherwise why not.
    std::string Mount(const fs::path& pc) {
        const fs::path c = pc / "C", aside = pc / "C.host";
        std::uintmax_t pages = 0;
        for (const auto& e : fs::recursive_directory_iterator(c))
            if (e.is_regular_file()) pages += (e.file_size() + 4095) / 4096;
        pages += (fs::file_size(pc / "A" / "ZTRD.COM") + 4095) / 4096 + 16;
        fs::rename(c, aside);
        fs::create_directory(c);
        const std::string options = "size=" + std::to_string(pages * 4096);
        if (mount("tempolino-c", c.c_str(), "tmpfs", 0, options.c_str()) != 0) {
            const std::string why = std::error_code(errno, std::system_category()).message();
            fs::remove(c);
            fs::rename(aside, c);
            return why;
        }
        mounted_ = c;
        fs::copy(aside, c, fs::copy_options::recursive);
        fs::remove_all(aside);
        return {};
    }

  private:
    fs::path mounted_;
};

// The Windows files do not fit: the copy says so and the sequence goes on;
// the backup of AUTOEXEC.BAT then finds the disk full, and the installation
// ends with its message, AUTOEXEC.BAT as it was and no backup.
TEST(InstallationTmux, ARealFullDiskOnDriveC) {
    SmallDriveC small;
    std::string not_mounted;
    PcSetup setup{"", "A", Receiver::Answers,
                  [&](const fs::path& pc) { not_mounted = small.Mount(pc); }};
    InstallPane pane(setup);
    // The drive goes before the pane's folder, which cannot be removed while
    // C: is mounted in it.
    struct UnmountFirst {
        SmallDriveC& drive;
        ~UnmountFirst() { drive.Unmount(); }
    } unmount_first{small};
    if (!not_mounted.empty())
        GTEST_SKIP() << "no tmpfs could be mounted for C: (" << not_mounted
                     << "); the host's file-size limit below stands in for a full disk";
    struct statvfs disk;
    ASSERT_EQ(statvfs((pane.Pc() / "C").c_str(), &disk), 0);
    ASSERT_LT(disk.f_bavail * disk.f_frsize, fs::file_size(pane.Pc() / "A" / "TIKORA.EXE"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Ziellaufwerk", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsdateien ist ein Fehler", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Verbindung", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Standardinstallation", "Enter"));
    EXPECT_EQ(pane.ExitLine(), "rc=3");
    const auto screen = pane.Screen();
    ASSERT_GE(screen.size(), 2u);
    EXPECT_EQ(screen[0], "FEHLER...");
    EXPECT_EQ(screen[1], "... AUTOEXEC.BAT konnte nicht verändert werden!");
    const fs::path c = pane.Pc() / "C";
    EXPECT_EQ(Read(c / "AUTOEXEC.BAT"), kOldAutoexec);
    EXPECT_FALSE(fs::exists(c / "AUTOEXEC.ALT"));
    EXPECT_FALSE(fs::exists(c / "AUTOEXEC.AL$"));
    EXPECT_EQ(Read(c / "TEMPOLI" / "ZTRD.COM"), Read(pane.Pc() / "A" / "ZTRD.COM"));
}

// Without a mount: the host's file-size limit (its signal ignored, so a write
// beyond it moves fewer bytes) lets the driver and the start-up file through
// but not the clock program. The failed copy is told, the installation ends
// normally and AUTOEXEC.BAT is the whole new file.
TEST(InstallationTmux, AFileSizeLimitOfTheHost) {
    std::ifstream paths(std::string(BUILD_DIR) + "/demo-pc.paths");
    std::string line;
    fs::path floppy;
    while (std::getline(paths, line))
        if (line.rfind("floppy=", 0) == 0) floppy = line.substr(7);
    const auto driver = fs::file_size(floppy / "ZTRD.COM");
    const auto clocks = fs::file_size(floppy / "TIKORA.EXE");
    ASSERT_LT(driver + 65536, clocks);
    const std::string limit = "trap '' XFSZ\nulimit -f " + std::to_string((driver + clocks) / 2048);
    InstallPane pane({}, limit);
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Ziellaufwerk", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsprogramme", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Demonstrationsdateien ist ein Fehler", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Verbindung", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("Standardinstallation", "Enter"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("AUTOEXEC.ALT", "Space"));
    ASSERT_NO_FATAL_FAILURE(pane.Answer("abgeschlossen", "Enter"));
    EXPECT_EQ(pane.ExitLine(), "rc=0");
    const fs::path c = pane.Pc() / "C";
    EXPECT_EQ(Read(c / "AUTOEXEC.BAT"),
              "@REM --- tempolino Installation ---\r\n@LH C:\\TEMPOLI\\ZTRD.COM COM1 /U\r\n" +
                  kOldAutoexec);
    EXPECT_EQ(Read(c / "AUTOEXEC.ALT"), kOldAutoexec);
    EXPECT_EQ(Read(c / "TEMPOLI" / "ZTRD.COM"), Read(pane.Pc() / "A" / "ZTRD.COM"));
}

}  // namespace
