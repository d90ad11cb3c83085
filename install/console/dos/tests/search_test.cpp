/*
 * Checks what FindFirst and FindNext list for a pattern and an attribute mask: which host entries
 * appear, under which DOS name, in which order and with which record. The fixture fills a folder
 * on A: with names that fit DOS, one that does not, a read-only file and a link out of the drive.
 * Names runs a whole search and also hands back the error that ended it.
 */
#include "dos_fixture.h"

namespace console::dos {
namespace {

class SearchTest : public DosTest {
  protected:
    SearchTest() {
        for (const char* f :
             {"ZTRD.COM", "install.exe", "README.WIN", "Tikora.exe", "noext", "LongFileName.text"})
            Put(base_ / "a/disk" / f, f);
        Put(base_ / "a/disk/ro.txt", "r");
        // Without write permission for the owner the file must show up as read-only.
        fs::permissions(base_ / "a/disk/ro.txt", fs::perms::owner_read | fs::perms::group_read);
        for (const char* f : {"c", "B", "a"}) Put(base_ / "a/disk/sub" / f, f);
        Put(base_ / "outside/escape.txt", "e");
        fs::create_symlink(base_ / "outside/escape.txt", base_ / "a/disk/escape.txt");
        // Set before the first dos() call, which builds the Dos from machine_; patterns without a
        // folder then search DISK.
        machine_.drives[0]->current = "DISK";
    }

    // `end` tells a search that ran out, NoMoreFiles, from one that could not start, such as
    // PathNotFound; both may give an empty list.
    std::vector<std::string> Names(std::string_view pattern, std::uint8_t mask, Error& end) {
        std::vector<std::string> names;
        FindData f;
        for (end = dos().FindFirst(pattern, mask, f); end == Error::None; end = dos().FindNext(f))
            names.push_back(f.name);
        return names;
    }
};

// Mask 0x27 lacks the directory bit 0x10, so SUB is missing there. RO.TXT appears under mask 0x10
// too, although the read-only bit is not in it. LongFileName.text, too long for 8.3, and the link
// escape.txt are in no list. The root of A: has no "." or ".." entries.
TEST_F(SearchTest, MaskAndPatternChooseTheEntries) {
    using V = std::vector<std::string>;
    const struct {
        const char* pattern;
        std::uint8_t mask;
        V names;
        Error end;
    } cases[] = {
        {"A:*.*", 0x27, V{"INSTALL.EXE", "NOEXT", "README.WIN", "RO.TXT", "TIKORA.EXE", "ZTRD.COM"},
         Error::NoMoreFiles},
        {"A:\\DISK\\*.EXE", 0x27, V{"INSTALL.EXE", "TIKORA.EXE"}, Error::NoMoreFiles},
        {"*", 0x00, V{"NOEXT"}, Error::NoMoreFiles},
        {"*.*", 0x10,
         V{".", "..", "INSTALL.EXE", "NOEXT", "README.WIN", "RO.TXT", "SUB", "TIKORA.EXE",
           "ZTRD.COM"},
         Error::NoMoreFiles},
        {"a:\\*.*", 0x10, V{"DISK"}, Error::NoMoreFiles},
        {"ZTRD.?OM", 0x27, V{"ZTRD.COM"}, Error::NoMoreFiles},
        // "." without "..": the names after it are sorted all the same.
        {"?", 0x10, V{"."}, Error::NoMoreFiles},
        {"SUB\\?", 0x10, V{".", "A", "B", "C"}, Error::NoMoreFiles},
        {"*.BAK", 0x27, V{}, Error::NoMoreFiles},
        {"*.*", 0x08, V{}, Error::NoMoreFiles},
        {"A:\\NONE\\*.*", 0x27, V{}, Error::PathNotFound},
        {"Q:*.*", 0x27, V{}, Error::InvalidDrive},
    };
    // Sorted by name: host directories have no order of their own.
    for (const auto& c : cases) {
        Error end;
        const auto names = Names(c.pattern, c.mask, end);
        EXPECT_EQ(names, c.names) << c.pattern << " mask " << int(c.mask);
        EXPECT_EQ(end, c.end) << c.pattern;
    }
}

TEST_F(SearchTest, RecordCarriesAttributesAndSize) {
    FindData f;
    ASSERT_EQ(dos().FindFirst("RO.TXT", 0x27, f), Error::None);
    EXPECT_EQ(f.attrib, attr::kArchive | attr::kReadOnly);
    EXPECT_EQ(f.size, 1u);
    // The top seven bits of a DOS date count years from 1980, so 40 stands for 2020.
    EXPECT_GE(f.date >> 9, 40) << "this century";
    ASSERT_EQ(dos().FindFirst("SUB", 0x10, f), Error::None);
    EXPECT_EQ(f.attrib, attr::kDirectory);
}

// Links show what they lead to where that lies in the drive: relative or
// absolute, from the root or from a subfolder; links out of it stay hidden.
TEST_F(SearchTest, LinksInTheDriveShowWhatTheyLeadTo) {
    const fs::path disk = base_ / "a/disk";
    // This link leads back to the folder that holds it; a search lists it as one entry and does
    // not go down into it.
    fs::create_directory_symlink(disk / "sub", disk / "sub/absdir");
    fs::create_symlink(disk / "ZTRD.COM", disk / "sub/abs.com");
    fs::create_symlink("../README.WIN", disk / "sub/rel.win");
    fs::create_symlink(base_ / "outside/escape.txt", disk / "sub/out.txt");
    Error end;
    EXPECT_EQ(Names("SUB\\*.*", 0x37, end),
              (std::vector<std::string>{".", "..", "A", "ABS.COM", "ABSDIR", "B", "C", "REL.WIN"}));
    FindData f;
    ASSERT_EQ(dos().FindFirst("SUB\\ABS.COM", 0x27, f), Error::None);
    // Put wrote the file's own name as its content, eight bytes.
    EXPECT_EQ(f.size, 8u) << "the size of ZTRD.COM";
    ASSERT_EQ(dos().FindFirst("SUB\\ABSDIR", 0x37, f), Error::None);
    EXPECT_EQ(f.attrib, attr::kDirectory);
}

// Host names that differ only in case are one DOS name: it is listed once,
// as the file that a path to that name opens.
TEST_F(SearchTest, HostNamesThatDifferInCaseGiveOneEntry) {
    const fs::path dir = base_ / "a/disk/case";
    Put(dir / "\u00fcber.txt", "lower");
    Put(dir / "\u00fcBER.TXT", "upper, exact");
    Put(dir / "Mixed.Txt", "first");
    Put(dir / "mixed.txt", "second");
    Error end;
    FindData f;
    std::vector<std::pair<std::string, std::uint32_t>> seen;
    for (end = dos().FindFirst("CASE\\*.*", 0x27, f); end == Error::None; end = dos().FindNext(f))
        seen.emplace_back(f.name, f.size);
    // Byte 0x81 is the small u umlaut in code page 437. The literal is split because B and E are
    // hex digits and would be read as part of the escape.
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::uint32_t>>{{"MIXED.TXT", 5},
                                                                        {"\x81"
                                                                         "BER.TXT",
                                                                         12}}));
    EXPECT_EQ(ReadAll("CASE\\MIXED.TXT"), "first");
    EXPECT_EQ(ReadAll("CASE\\\x81"
                      "BER.TXT"),
              "upper, exact");
}

}  // namespace
}  // namespace console::dos
