/*
 * Exercises OpenReadFile's name lookup, the things it declines to open, and how reads advance
 * through a file. The fixture writes small files into a scratch folder, and the lookup tests
 * compare the content that comes back. MemoryFile gets similar seek and read steps with no folder
 * behind it.
 */
#include "framework/file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace fw {
namespace {

namespace fs = std::filesystem;

class FileTest : public ::testing::Test {
  protected:
    void Make(const std::string& name, const std::string& content) {
        test_support::WriteFile(dir / name, content);
    }
    // The whole content of what OpenReadFile finds, or "(none)".
    std::string Opened(const std::string& name) {
        const auto file = OpenReadFile((dir / name).string());
        if (file == nullptr) return "(none)";
        std::string content(file->Size(), '\0');
        auto* bytes = reinterpret_cast<std::uint8_t*>(content.data());
        // A short read fails the test here, yet the string still comes back at full size, with
        // NULs in the unread tail.
        EXPECT_EQ(file->Read({bytes, content.size()}), content.size());
        return content;
    }

    test_support::ScratchFolder scratch{"tikora-file-test"};
    // Members are initialised in declaration order, so this must stay below scratch.
    const fs::path dir = scratch.Path();
};

TEST_F(FileTest, FindsANameInAnyCaseExactSpellingFirstThenTheFirstInByteOrder) {
    // With no exact match, "EaRTH.bmp" wins: 'E' (0x45) sorts before 'e' (0x65).
    const struct {
        std::vector<std::string> present;
        std::string asked, found;
    } cases[] = {
        {{"Earth.bmp"}, "Earth.bmp", "Earth.bmp"},
        {{"EARTH.BMP"}, "Earth.bmp", "EARTH.BMP"},  // as the installer copies it
        {{"earth.bmp", "EARTH.BMP", "Earth.bmp"}, "Earth.bmp", "Earth.bmp"},
        {{"earth.bmp", "eARTH.BMP", "EaRTH.bmp"}, "Earth.bmp", "EaRTH.bmp"},
        {{"Earth.bmp"}, "Earth.bmpx", "(none)"},
        {{}, "Earth.bmp", "(none)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.found);
        // Spellings left by the previous case could answer this one, so the folder starts empty.
        // Each file holds its own name, so the content shows which was opened.
        fs::remove_all(dir);
        fs::create_directory(dir);
        for (const std::string& name : c.present) Make(name, name);
        EXPECT_EQ(Opened(c.asked), c.found);
    }
}

TEST_F(FileTest, OnlyTheLastPartOfThePathIgnoresCase) {
    fs::create_directory(dir / "Pics");
    Make("Pics/EARTH.BMP", "x");
    EXPECT_EQ(Opened("Pics/earth.bmp"), "x");
    EXPECT_EQ(Opened("pics/earth.bmp"), "(none)");
}

TEST_F(FileTest, FoldersAndPipesAreNotOpenedAndDoNotHang) {
    fs::create_directory(dir / "Earth.bmp");
    EXPECT_EQ(OpenReadFile((dir / "Earth.bmp").string()), nullptr);
    // A blocking open of a pipe for reading waits for a writer, and none exists here.
    ASSERT_EQ(mkfifo((dir / "pipe.bmp").c_str(), 0600), 0);
    EXPECT_EQ(OpenReadFile((dir / "pipe.bmp").string()), nullptr);
}

TEST_F(FileTest, ReadsFromThePositionAndStopsAtTheEnd) {
    Make("f.bin", "0123456789");
    const auto file = OpenReadFile((dir / "f.bin").string());
    ASSERT_NE(file, nullptr);
    std::uint8_t buffer[4] = {};
    // Two of the ten bytes remain, so a request for four yields two.
    file->Seek(8);
    EXPECT_EQ(file->Read(buffer), 2u);
    EXPECT_EQ(buffer[0], '8');
    EXPECT_EQ(file->Position(), 10u);
    EXPECT_EQ(file->Read(buffer), 0u);
    file->Seek(1000);
    EXPECT_EQ(file->Read(buffer), 0u);
}

TEST(MemoryFileTest, ReadsLikeAFile) {
    const auto file = MemoryFile({1, 2, 3});
    std::uint8_t buffer[2] = {};
    EXPECT_EQ(file->Size(), 3u);
    file->Seek(1);
    EXPECT_EQ(file->Read(buffer), 2u);
    EXPECT_EQ(buffer[1], 3);
    EXPECT_EQ(file->Read(buffer), 0u);
}

}  // namespace
}  // namespace fw
