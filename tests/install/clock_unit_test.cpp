// pc/demo/clock-unit, which picks the shared-memory unit of a demo's driver
// and removes it afterwards, against real System V segments.

#include <gtest/gtest.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

namespace {

key_t Key(int unit) {
    return static_cast<key_t>(0x4E545030 + unit);
}

bool Exists(int unit) {
    return shmget(Key(unit), 0, 0) >= 0 || errno == EACCES;
}

struct Run {
    int status = -1;
    std::string out;
};

Run ClockUnit(const std::string& arguments, const std::string& as = "") {
    Run run;
    const std::string command = as + CLOCK_UNIT + " " + arguments + " 2>/dev/null";
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) run.out += buffer;
        run.status = pclose(pipe);
    }
    return run;
}

int Free(const std::string& as = "") {
    const Run run = ClockUnit("free", as);
    return run.status == 0 ? std::stoi(run.out) : -1;
}

// A segment of our own at the lowest free unit, owner-only as the driver
// makes it; removed at the end whatever the test did.
class OwnUnit {
  public:
    OwnUnit() {
        for (int u = 2; u <= 255 && id_ < 0; ++u)
            if ((id_ = shmget(Key(u), 96, IPC_CREAT | IPC_EXCL | 0600)) >= 0) unit_ = u;
    }
    ~OwnUnit() {
        if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
    }
    int unit() const { return unit_; }
    int id() const { return id_; }

  private:
    int unit_ = -1, id_ = -1;
};

TEST(ClockUnit, NeverTakesAUnitThatExistsWhoeverMadeIt) {
    const OwnUnit own;
    ASSERT_GE(own.unit(), 2);
    const int unit = Free();
    EXPECT_GE(unit, 2);
    EXPECT_LE(unit, 255);
    EXPECT_NE(unit, own.unit());
    // Another user sees the owner-only segment too and passes it by.
    if (geteuid() == 0) {
        const int as_other = Free("setpriv --reuid=65534 --regid=65534 --clear-groups ");
        EXPECT_GE(as_other, 2);
        EXPECT_NE(as_other, own.unit());
    }
}

TEST(ClockUnit, HandedOnWhileTheSegmentIsThereAndRemovedOnlyWhenNobodyHasIt) {
    const OwnUnit own;
    ASSERT_GE(own.unit(), 2);
    const std::string unit = std::to_string(own.unit());
    EXPECT_EQ(ClockUnit("handed-on " + unit).status, 0);
    // Attached, as a time service that found it would have it: it stays.
    void* attached = shmat(own.id(), nullptr, SHM_RDONLY);
    ASSERT_NE(attached, reinterpret_cast<void*>(-1));
    EXPECT_EQ(ClockUnit("remove " + unit).status, 0);
    EXPECT_TRUE(Exists(own.unit()));
    shmdt(attached);
    EXPECT_EQ(ClockUnit("remove " + unit).status, 0);
    EXPECT_FALSE(Exists(own.unit()));
    EXPECT_NE(ClockUnit("handed-on " + unit).status, 0);
    // Removing what is not there is no error.
    EXPECT_EQ(ClockUnit("remove " + unit).status, 0);
}

TEST(ClockUnit, RefusesWhatIsNoUnit) {
    for (const char* arguments : {"", "remove", "remove 256", "remove x", "handed-on -1", "take 2"})
        EXPECT_NE(ClockUnit(arguments).status, 0) << arguments;
}

}  // namespace
