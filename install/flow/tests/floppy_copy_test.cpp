/*
 * Runs the two copy steps of the installation on host folders that stand for the floppy A: and the
 * hard disk C:, and checks the files that arrive. The driver step asks for the target directory,
 * creates it and makes it current; the step for the Windows files then copies into that target, so
 * it has to come second. Keys and drive settings are prepared before the DOS services are first
 * used.
 */
#include "flow/floppy_copy.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "flow/installation_state.h"
#include "installation_fixture.h"

namespace flow::testing {
namespace {

using FloppyCopyTest = InstallationTest;

// A directory on the floppy is refused and asked for again; the second entry is accepted and
// stored in capitals. Drive numbers count from A: as 0, so C: is 2.
TEST_F(FloppyCopyTest, TheDriverLandsInTheTypedDirectoryAfterARefusedOne) {
    put(A() / "ZTRD.COM", "driver bytes");
    type("a:\\tempoli\r");
    type("c:\\tempoli\r");
    dos();
    ASSERT_TRUE(copy_driver_file());
    EXPECT_EQ(target_path, "C:\\TEMPOLI");
    EXPECT_EQ(target_drive, 2);
    EXPECT_EQ(dos().GetDrive(), 2);
    EXPECT_EQ(*dos().GetCurDir(0), "TEMPOLI");
    EXPECT_EQ(get(C() / "TEMPOLI" / "ZTRD.COM"), "driver bytes");
    EXPECT_FALSE(fs::exists(A() / "TEMPOLI"));
    EXPECT_EQ(pc.keyboard.Left(), 0u);
}

TEST_F(FloppyCopyTest, TheSourceIsTheFloppysCurrentDirectory) {
    put(A() / "ZTRD.COM", "root copy");
    put(A() / "DISK1" / "ZTRD.COM", "disk 1 copy");
    // Both directories hold a driver with different contents, so the copied bytes tell which one
    // was read.
    machine_.drives[0]->current = "DISK1";
    pc.keyboard.Push(console::key::Enter);
    dos();
    ASSERT_TRUE(copy_driver_file());
    EXPECT_EQ(get(C() / "TEMPOLI" / "ZTRD.COM"), "disk 1 copy");
}

// The directory is made before the driver is looked for, and a failure does not undo that.
TEST_F(FloppyCopyTest, AMissingDriverFailsAfterTheDirectoryWasMade) {
    pc.keyboard.Push(console::key::Enter);
    dos();
    EXPECT_FALSE(copy_driver_file());
    EXPECT_TRUE(fs::is_directory(C() / "TEMPOLI"));
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "ZTRD.COM"));
    EXPECT_EQ(dos().GetDrive(), 2) << "the target drive stays current";
}

// INSTALL.EXE is left out even when its name is in small letters, while the whole name has to
// match: Ztrd1.Com is copied, as ZTRD1.COM.
TEST_F(FloppyCopyTest, WindowsFilesAreCopiedAsPlainFilesWithoutDriverAndInstaller) {
    put(A() / "ZTRD.COM", "driver");
    put(A() / "install.exe", "installer");
    put(A() / "Ztrd1.Com", "not the driver");
    put(A() / "README.WIN", "lies mich");
    put(A() / "TIKORA.EXE", "clocks");
    put(A() / "EARTH.BMP", std::string(40000, 'e'));
    put(A() / "SUB" / "INNER.TXT", "not copied: a directory");
    fs::permissions(A() / "README.WIN", fs::perms::owner_read | fs::perms::group_read);
    pc.keyboard.Push(console::key::Enter);
    dos();
    ASSERT_TRUE(copy_driver_file());
    ASSERT_TRUE(copy_windows_files());
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(C() / "TEMPOLI"))
        names.push_back(e.path().filename().string());
    // A host directory is listed in no fixed order, so the names are sorted before the comparison.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"EARTH.BMP", "README.WIN", "TIKORA.EXE", "ZTRD.COM",
                                               "ZTRD1.COM"}));
    EXPECT_EQ(get(C() / "TEMPOLI" / "EARTH.BMP"), std::string(40000, 'e'));
    EXPECT_EQ(get(C() / "TEMPOLI" / "ZTRD.COM"), "driver");
    // The read-only source gives a writable copy.
    EXPECT_NE(fs::status(C() / "TEMPOLI" / "README.WIN").permissions() & fs::perms::owner_write,
              fs::perms::none);
    EXPECT_EQ(dos().GetDrive(), 2);
}

// Having nothing left to copy counts as success, not as a missing file.
TEST_F(FloppyCopyTest, AFloppyWithOnlyTheDriverAndInstallerGivesTrue) {
    put(A() / "ZTRD.COM", "driver");
    put(A() / "INSTALL.EXE", "installer");
    pc.keyboard.Push(console::key::Enter);
    dos();
    ASSERT_TRUE(copy_driver_file());
    EXPECT_TRUE(copy_windows_files());
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "INSTALL.EXE"));
}

TEST_F(FloppyCopyTest, AFullTargetDiskStopsTheWindowsCopy) {
    put(A() / "ZTRD.COM", "driver");
    put(A() / "AAA.BMP", std::string(30000, 'a'));
    put(A() / "ZZZ.TXT", "never reached");
    // The 6 bytes of the driver fit and leave 19994, too few for the 30000 of AAA.BMP. The copy
    // must stop there and not go on to the next file.
    machine_.drives[2]->free_bytes = 20000;
    pc.keyboard.Push(console::key::Enter);
    dos();
    ASSERT_TRUE(copy_driver_file());
    EXPECT_FALSE(copy_windows_files());
    EXPECT_FALSE(fs::exists(C() / "TEMPOLI" / "ZZZ.TXT"));
}

}  // namespace
}  // namespace flow::testing
