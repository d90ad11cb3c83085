/*
 * Checks the DOS layer's name functions against tables of inputs: turning a typed path into an
 * absolute one, matching search patterns, translating names between host and DOS, and building and
 * splitting the command tail. The tests set up no files; the path tests take their drives and
 * current directories from one fixed context. Each table row stands alone, so a new rule is
 * covered by adding a row.
 */
#include "console/dos/path.h"

#include <gtest/gtest.h>

#include "console/dos/machine.h"
#include "console/dos/program.h"

namespace console::dos {
namespace {

// Drive numbers count from 0 for A:, so C: is current here with TEMPOLI\SUB as its directory. Only
// A: and C: are given a directory, and D:\X is expected to fail as an invalid drive.
PathContext Context() {
    PathContext c;
    c.current_drive = 2;
    c.current_directories[0] = "";
    c.current_directories[2] = "TEMPOLI\\SUB";
    return c;
}

struct NormaliseCase {
    const char* path;
    Wildcards wildcards;
    const char* text;  // nullptr: error expected
    // Compared only where text is nullptr; the None in the other rows is not read.
    Error error;
};

// Relative paths start from the drive's current directory and .. stops at the root:
// C:..\..\..\..\etc climbs out of SUB and TEMPOLI, the two steps left over do nothing, and C:\ETC
// results. Overlong parts are cut to 8 and 3 characters, but a second dot in a name is an error.
TEST(Normalise, CleansPathsAndNeverLeavesTheDrive) {
    constexpr auto R = Wildcards::Refused;
    constexpr auto W = Wildcards::InLastName;
    const NormaliseCase cases[] = {
        {"C:\\TEMPOLI\\ZTRD.COM", R, "C:\\TEMPOLI\\ZTRD.COM", Error::None},
        {"ztrd.com", R, "C:\\TEMPOLI\\SUB\\ZTRD.COM", Error::None},
        {"..\\x", R, "C:\\TEMPOLI\\X", Error::None},
        {"C:\\..\\..", R, "C:\\", Error::None},
        {"C:..\\..\\..\\..\\etc", R, "C:\\ETC", Error::None},
        {"/etc/passwd", R, "C:\\ETC\\PASSWD", Error::None},  // a host path stays on the drive
        {"a:readme.win", R, "A:\\README.WIN", Error::None},
        {"C:\\TEMPOLI\\.\\.\\ZTRD.COM", R, "C:\\TEMPOLI\\ZTRD.COM", Error::None},
        {"C:\\\\ZTRD.COM", R, "C:\\ZTRD.COM", Error::None},
        {"C:\\LONGFILENAME.TEXT", R, "C:\\LONGFILE.TEX", Error::None},
        {"C:\\TEMPOLI\\", R, "C:\\TEMPOLI", Error::None},
        {"C:", R, "C:\\TEMPOLI\\SUB", Error::None},
        {"C:\\F\x81R.TXT", R, "C:\\F\x81R.TXT", Error::None},
        {"C:\\*.*", W, "C:\\*.*", Error::None},
        {"zt?d.*", W, "C:\\TEMPOLI\\SUB\\ZT?D.*", Error::None},
        {"C:\\*\\X", W, nullptr, Error::PathNotFound},
        {"C:\\*.*", R, nullptr, Error::PathNotFound},
        {"D:\\X", R, nullptr, Error::InvalidDrive},
        {"1:\\X", R, nullptr, Error::InvalidDrive},
        {"", R, nullptr, Error::PathNotFound},
        {"C:\\A.B.C", R, nullptr, Error::PathNotFound},
        {"C:\\...", R, nullptr, Error::PathNotFound},
        {"C:\\.PROFILE", R, nullptr, Error::PathNotFound},
        {"C:\\DIR:X", R, nullptr, Error::PathNotFound},
        {"C:\\A\x01", R, nullptr, Error::PathNotFound},
    };
    for (const auto& c : cases) {
        const auto r = Normalise(c.path, Context(), c.wildcards);
        if (c.text) {
            // ASSERT, because r->Text() below needs a value; a failure here ends the test and
            // skips the remaining rows.
            ASSERT_TRUE(r.ok()) << c.path << " gave " << int(r.error());
            EXPECT_EQ(r->Text(), c.text) << c.path;
        } else {
            EXPECT_EQ(r.error(), c.error) << c.path;
        }
    }
}

TEST(Normalise, RefusesEveryForbiddenCharacter) {
    for (const char c : std::string_view("\"*+,:;<=>?[]| ")) {
        // The character stands inside a name, so the colon cannot pass for a drive's, as in
        // C:\A:B. The wildcard argument is left out, and * and ? must then be refused as well.
        const std::string path = std::string("C:\\A") + c + "B";
        EXPECT_EQ(Normalise(path, Context()).error(), Error::PathNotFound) << path;
    }
}

// A * covers one part of the name only: it finds README but not ZTRD.COM, whose extension needs a
// pattern of its own. A ? also matches a missing character, so A? finds A, yet not ABC.
TEST(MatchesPattern, FollowsDosSearchRules) {
    const struct {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"ZTRD.COM", "*.*", true},
        {"ZTRD.COM", "*", false},
        {"README", "*", true},
        {"ztrd.com", "ZTRD.?OM", true},
        {"ZTRD.EXE", "*.COM", false},
        {"INSTALL.EXE", "INST*.E*", true},
        {"A", "A?", true},
        {"ABC", "A?", false},
        {"ZTRD.COM", "Z*D.XYZ", false},
        {"ZTRD.COM", "Z*D.COM", true},
        {".", "*.*", true},
        {"..", "*.*", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchesPattern(c.name, c.pattern), c.match) << c.name << " ~ " << c.pattern;
}

// An empty result means that the host file has no DOS name. Long names are hidden here, whereas
// Normalise cuts them to 8 and 3.
TEST(HostNames, OnlyDosShapedNamesAreVisible) {
    const struct {
        const char* host;
        std::optional<std::string> dos;
    } cases[] = {
        {"readme.win", "README.WIN"},
        {"Earth.bmp", "EARTH.BMP"},
        {"f\xC3\xBCr.txt", "F\x81R.TXT"},
        {"LongFileName.txt", {}},
        {"a.b.c", {}},
        {"with space", {}},
        {".hidden", {}},
        {"\xE6\x97\xA5.txt", {}},
        {"bad\xFF", {}},
        // No DOS file can carry a device's name: such host files are not listed.
        {"aux", {}},
        {"Con.Bat", {}},
        {"NUL.TXT", {}},
        {"lpt3", {}},
        {"COM5.TXT", "COM5.TXT"},
        {"NULL", "NULL"},
    };
    for (const auto& c : cases) EXPECT_EQ(HostNameToDos(c.host), c.dos) << c.host;
    // The way back keeps the upper case, so it does not restore the host's spelling; only the byte
    // 0x81 turns into two UTF-8 bytes again.
    EXPECT_EQ(DosNameToHost("F\x81R.TXT"), "F\xC3\xBCR.TXT");
}

// The program's own name in args[0] is left out and each further argument gets one blank before
// it, so an empty argument still adds a blank. The limit counts that blank: 1 + 126 = 127.
TEST(CommandTail, JoinsWithLeadingBlanksAndCutsAt127) {
    // Declared ahead of the table because a row keeps a pointer into it.
    const std::string long_word(200, 'x');
    const struct {
        std::vector<const char*> args;
        std::string tail;
    } cases[] = {
        {{"install"}, ""},
        {{"install", "DEINSTALL"}, " DEINSTALL"},
        {{"install", "deinstall", "extra"}, " deinstall extra"},
        {{"install", "", "b"}, "  b"},
        {{"install", long_word.c_str()}, " " + std::string(126, 'x')},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandTail(static_cast<int>(c.args.size()), c.args.data()), c.tail);
}

// Quotes do not group: "c d" falls into two words, each keeping its quote mark.
TEST(SplitTail, SplitsAtBlanksAndTabsOnly) {
    EXPECT_EQ(SplitTail(" COM2 /N"), (std::vector<std::string>{"COM2", "/N"}));
    EXPECT_EQ(SplitTail("  a\tb  \"c d\""), (std::vector<std::string>{"a", "b", "\"c", "d\""}));
    EXPECT_TRUE(SplitTail("   ").empty());
}

}  // namespace
}  // namespace console::dos
