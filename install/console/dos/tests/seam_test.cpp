// Another process changing a folder at the worst moment, made exact: the
// layer's gap hook (fault_hook.h) lets a test swap a folder for a link or
// plant a link at a name between two host calls, with no timing involved.
// And the fault hook asked at every kind of call, so that faults can be
// injected everywhere.

#include <fcntl.h>
#include <unistd.h>

#include <functional>
#include <set>
#include <tuple>

#include "dos_fixture.h"
#include "fault_plan.h"

namespace console::dos {
namespace {

using fault::Gap;

class SeamTest : public DosTest {
  protected:
    SeamTest() {
        fault::Start({});
        Put(base_ / "outside/secret.txt", "secret");
        Put(base_ / "c/DOC.TXT", "inside");
        Put(base_ / "c/RACE/DOC.TXT", "inside");
        fs::create_directories(base_ / "c/RACE/SUB");
        fs::create_directories(base_ / "outside/RACE/SUB");
        Put(base_ / "outside/RACE/DOC.TXT", "secret");
    }
    ~SeamTest() override { fault::OnGap({}); }

    // Runs `change` once, at the first `gap` whose host name is `name`.
    void Once(Gap gap, const std::string& name, std::function<void()> change) {
        fault::OnGap([=, done = false](Gap g, int, const std::string& n) mutable {
            if (done || g != gap || n != name) return;
            done = true;
            change();
        });
    }
    // The outside as it was: its two files hold "secret", nothing new.
    void ExpectOutsideUntouched() {
        EXPECT_EQ(Get(base_ / "outside/secret.txt"), "secret");
        EXPECT_EQ(Get(base_ / "outside/RACE/DOC.TXT"), "secret");
        std::set<std::string> names;
        for (const auto& e : fs::recursive_directory_iterator(base_ / "outside"))
            names.insert(e.path().lexically_relative(base_ / "outside").string());
        EXPECT_EQ(names, (std::set<std::string>{"secret.txt", "RACE", "RACE/DOC.TXT", "RACE/SUB"}));
    }
    // Writes `text` through a handle and closes it.
    void WriteThrough(Result<Handle> handle, std::string_view text) {
        ASSERT_TRUE(handle.ok()) << int(handle.error());
        EXPECT_EQ(*dos().Write(*handle, text.data(), static_cast<std::uint16_t>(text.size())),
                  text.size());
        EXPECT_EQ(dos().Close(*handle), Error::None);
    }
};

// What a DOS program may do below C:\RACE, each tried once while C:\RACE is
// swapped for a link out of the drive after the walk looked at it.
TEST_F(SeamTest, AFolderSwappedForALinkBeforeItIsOpenedLeadsNowhere) {
    const struct {
        const char* what;
        std::function<bool(Dos&)> reached;  // true: the call got through
    } cases[] = {
        {"create", [](Dos& d) { return d.Create("C:\\RACE\\NEW.TXT", 0).ok(); }},
        {"open for writing",
         [](Dos& d) { return d.Open("C:\\RACE\\DOC.TXT", open_mode::kWrite).ok(); }},
        {"open for reading",
         [](Dos& d) { return d.Open("C:\\RACE\\DOC.TXT", open_mode::kRead).ok(); }},
        {"make a folder", [](Dos& d) { return d.MkDir("C:\\RACE\\NEW") == Error::None; }},
        {"delete", [](Dos& d) { return d.Unlink("C:\\RACE\\DOC.TXT") == Error::None; }},
        {"change directory", [](Dos& d) { return d.ChDir("C:\\RACE\\SUB") == Error::None; }},
        {"search",
         [](Dos& d) {
             FindData found;
             return d.FindFirst("C:\\RACE\\SUB\\*.*", 0x37, found) == Error::None;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Once(Gap::FolderLooked, "RACE", [&] {
            fs::rename(base_ / "c/RACE", base_ / "c/parked");
            fs::create_directory_symlink(base_ / "outside/RACE", base_ / "c/RACE");
        });
        EXPECT_FALSE(c.reached(dos()));
        EXPECT_EQ(dos().GetCurDir(3).value(), "");
        ExpectOutsideUntouched();
        ASSERT_TRUE(fs::is_symlink(base_ / "c/RACE")) << "the walk passed no gap there";
        fs::remove(base_ / "c/RACE");
        fs::rename(base_ / "c/parked", base_ / "c/RACE");
    }
}

// A link put at the name once the walk has looked at it: neither read nor
// written through, whatever the operation.
TEST_F(SeamTest, ALinkPlantedAtTheNameAfterTheWalkIsNotFollowed) {
    for (const std::uint8_t mode : {open_mode::kRead, open_mode::kWrite, open_mode::kReadWrite}) {
        SCOPED_TRACE(int(mode));
        Once(Gap::NameLooked, "DOC.TXT", [&] {
            fs::remove(base_ / "c/DOC.TXT");
            fs::create_symlink(base_ / "outside/secret.txt", base_ / "c/DOC.TXT");
        });
        auto handle = dos().Open("C:\\DOC.TXT", mode);
        EXPECT_FALSE(handle.ok());
        if (handle) dos().Close(*handle);
        ExpectOutsideUntouched();
        fs::remove(base_ / "c/DOC.TXT");
        Put(base_ / "c/DOC.TXT", "inside");
    }
}

// A hard link to a file outside the drive, put at the name after the walk:
// opening it for writing is refused, and Create makes a file of its own.
TEST_F(SeamTest, AHardLinkPlantedAtTheNameIsNeverWritten) {
    const auto plant = [&] {
        fs::remove(base_ / "c/DOC.TXT");
        fs::create_hard_link(base_ / "outside/secret.txt", base_ / "c/DOC.TXT");
    };
    for (const std::uint8_t mode : {open_mode::kWrite, open_mode::kReadWrite}) {
        Once(Gap::NameLooked, "DOC.TXT", plant);
        EXPECT_EQ(dos().Open("C:\\DOC.TXT", mode).error(), Error::AccessDenied) << int(mode);
    }
    // Reading what has other names does no harm to them.
    EXPECT_EQ(ReadAll("C:\\DOC.TXT"), "secret");

    Once(Gap::NameLooked, "DOC.TXT", plant);
    ASSERT_NO_FATAL_FAILURE(WriteThrough(dos().Create("C:\\DOC.TXT", attr::kArchive), "mine"));
    EXPECT_EQ(Get(base_ / "c/DOC.TXT"), "mine");
    ExpectOutsideUntouched();
}

// The name a file was opened by goes after the open, leaving the file only
// its name outside the drive (and, the second time, comes back as a new
// link to it): the file is not written.
TEST_F(SeamTest, ANameRemovedAfterTheOpenLeavesTheFileUnwritten) {
    for (const bool linked_again : {false, true}) {
        SCOPED_TRACE(linked_again);
        fault::OnGap([&, looked = false](Gap gap, int, const std::string& name) mutable {
            if (name != "DOC.TXT") return;
            if (gap == Gap::NameLooked && !looked) {
                looked = true;
                fs::remove(base_ / "c/DOC.TXT");
                fs::create_hard_link(base_ / "outside/secret.txt", base_ / "c/DOC.TXT");
            } else if (gap == Gap::Opened) {
                fs::remove(base_ / "c/DOC.TXT");
                if (linked_again)
                    fs::create_hard_link(base_ / "outside/secret.txt", base_ / "c/DOC.TXT");
            }
        });
        EXPECT_EQ(dos().Open("C:\\DOC.TXT", open_mode::kWrite).error(), Error::AccessDenied);
        ExpectOutsideUntouched();
        fs::remove(base_ / "c/DOC.TXT");
        Put(base_ / "c/DOC.TXT", "inside");
    }
}

// Between Create's removal of the old name and the making of the new file,
// a hard link appears at the name: it is taken away again, never emptied;
// one that keeps coming back makes Create give up.
TEST_F(SeamTest, ANameThatReappearsBeforeCreateMakesTheFileIsNotTruncated) {
    int planted = 0, limit = 3;
    fault::OnGap([&](Gap gap, int folder, const std::string& name) {
        if (gap != Gap::NameRemoved || name != "DOC.TXT" || planted == limit) return;
        ++planted;
        const fs::path outside = base_ / "outside/secret.txt";
        ASSERT_EQ(linkat(AT_FDCWD, outside.c_str(), folder, name.c_str(), 0), 0);
    });
    ASSERT_NO_FATAL_FAILURE(WriteThrough(dos().Create("C:\\DOC.TXT", attr::kArchive), "mine"));
    EXPECT_EQ(planted, 3);
    EXPECT_EQ(Get(base_ / "c/DOC.TXT"), "mine");
    EXPECT_EQ(fs::hard_link_count(base_ / "c/DOC.TXT"), 1u);
    ExpectOutsideUntouched();

    planted = 0;
    limit = 1000;
    EXPECT_EQ(dos().Create("C:\\DOC.TXT", attr::kArchive).error(), Error::AccessDenied);
    EXPECT_GT(planted, 1);
    ExpectOutsideUntouched();
}

// Something else than a file put at the name in that gap is not replaced.
TEST_F(SeamTest, AFolderOrLinkThatAppearsBeforeCreateMakesTheFileIsLeftStanding) {
    const std::function<void(const fs::path&)> plants[] = {
        [](const fs::path& at) { fs::create_directory(at); },
        [&](const fs::path& at) { fs::create_symlink(base_ / "outside/secret.txt", at); },
    };
    for (const auto& plant : plants) {
        Once(Gap::NameRemoved, "NEW.TXT", [&] { plant(base_ / "c/NEW.TXT"); });
        EXPECT_EQ(dos().Create("C:\\NEW.TXT", attr::kArchive).error(), Error::AccessDenied);
        EXPECT_TRUE(fs::exists(fs::symlink_status(base_ / "c/NEW.TXT")));
        ExpectOutsideUntouched();
        fs::remove(base_ / "c/NEW.TXT");
    }
}

// Each kind of call asks the fault hook where a fault could hit it: a test
// that injects faults reaches every host call through it.
TEST_F(SeamTest, EveryKindOfCallAsksTheFaultHook) {
    Put(base_ / "a/FROM.TXT", "0123456789");
    Put(base_ / "c/OLD.TXT", "old");
    using fault::Point;
    using Asked = std::tuple<Point, std::uint8_t, bool>;  // where, on which drive, writing
    const struct {
        const char* what;
        std::function<void(Dos&)> call;
        std::set<Asked> asked;  // among what the record holds
    } cases[] = {
        {"open",
         [](Dos& d) { d.Close(*d.Open("C:\\DOC.TXT", open_mode::kRead)); },
         {{Point::Call, 2, false}}},
        {"create", [](Dos& d) { d.Close(*d.Create("C:\\NEW.TXT", 0)); }, {{Point::Call, 2, true}}},
        {"make a folder", [](Dos& d) { d.MkDir("C:\\NEWDIR"); }, {{Point::Call, 2, true}}},
        {"remove a folder", [](Dos& d) { d.RmDir("C:\\NEWDIR"); }, {{Point::Call, 2, true}}},
        {"delete", [](Dos& d) { d.Unlink("C:\\NEW.TXT"); }, {{Point::Call, 2, true}}},
        {"change directory", [](Dos& d) { d.ChDir("C:\\RACE"); }, {{Point::Call, 2, false}}},
        {"search",
         [](Dos& d) {
             FindData found;
             d.FindFirst("C:\\*.*", 0x37, found);
         },
         {{Point::Call, 2, false}}},
        {"replace a file",
         [](Dos& d) { d.ReplaceFile("C:\\OLD.TXT", "C:\\DOC.TXT"); },
         {{Point::Call, 2, true}}},
        {"read",
         [](Dos& d) {
             const Handle h = *d.Open("A:\\FROM.TXT", open_mode::kRead);
             char buffer[4];
             d.Read(h, buffer, 4);
             d.Close(h);
         },
         {{Point::Read, 0, false}}},
        {"write",
         [](Dos& d) {
             const Handle h = *d.Create("C:\\OUT.TXT", 0);
             d.Write(h, "ab", 2);
             d.Close(h);
         },
         {{Point::Write, 2, true}}},
        {"copy between files",
         [](Dos& d) {
             const Handle from = *d.Open("A:\\FROM.TXT", open_mode::kRead);
             const Handle to = *d.Create("C:\\COPY.TXT", 0);
             d.Move(from, to, 10);
             d.Close(from);
             d.Close(to);
         },
         {{Point::Read, 0, false}, {Point::Write, 2, true}}},
    };
    for (const auto& c : cases) {
        fault::Start({});
        c.call(dos());
        std::set<Asked> seen;
        for (const fault::Seen& s : fault::Record()) {
            seen.insert({s.point, s.drive, s.writing});
            if (s.point != Point::Call) {
                EXPECT_FALSE(s.file.empty()) << c.what;
            }
        }
        for (const auto& [point, drive, writing] : c.asked)
            EXPECT_TRUE(seen.count({point, drive, writing}))
                << c.what << ": point " << int(point) << " drive " << int(drive) << " writing "
                << writing;
    }
}

}  // namespace
}  // namespace console::dos
