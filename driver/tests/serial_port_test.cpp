// The serial port's watch on a pseudo-terminal: it sleeps until a byte, a
// stop or the moment the caller asked for, and wakes for nothing else.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "driver/host/serial_port.h"

namespace driver {
namespace {

using namespace std::chrono;

struct Recorder final : PulseSink {
    void OnPulse(const Pulse& pulse) override { pulses.push_back(pulse); }
    std::vector<Pulse> pulses;
};

// A pseudo-terminal whose other end the test holds.
class Terminal {
  public:
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. The other
    // end can be opened only after grantpt and unlockpt, so both come before the path is handed
    // out.
    Terminal() : master_(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        EXPECT_GE(master_, 0);
        EXPECT_EQ(grantpt(master_), 0);
        EXPECT_EQ(unlockpt(master_), 0);
        path_ = ptsname(master_);
    }
    ~Terminal() { Close(); }
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    void Send(std::uint8_t byte) { EXPECT_EQ(write(master_, &byte, 1), 1); }
    // Closing this end is the hang-up the port sees. The -1 lets a test close early and the
    // destructor call this again without closing a descriptor twice.
    void Close() {
        if (master_ >= 0) close(master_);
        master_ = -1;
    }
    const std::string& path() const { return path_; }

  private:
    int master_;
    std::string path_;
};

class SerialPortWatch : public ::testing::Test {
  protected:
    // The port is opened here and not in a constructor because ASSERT_TRUE can end only a function
    // returning void; a failure keeps the test body from using a null port.
    void SetUp() override {
        std::string error;
        port_ = SerialPort::Open(terminal_.path(), error);
        ASSERT_TRUE(port_) << error;
    }
    Terminal terminal_;
    std::unique_ptr<SerialPort> port_;
    Recorder seen_;
    // Built on seen_, so it must be declared after it.
    PulseReader reader_{seen_};
};

TEST_F(SerialPortWatch, WakesAtTheMomentAskedForAndNotBetween) {
    std::vector<PulseClock::time_point> asked, woken;
    const bool alive = port_->Watch(reader_, -1, [&](PulseClock::time_point now) {
        woken.push_back(now);
        // An empty optional ends the watch. The calls are the start, then 700 ms, 40 ms and 40 ms
        // later: four calls for three moments asked for.
        if (woken.size() == 4) return std::optional<PulseClock::time_point>();
        asked.push_back(now + milliseconds(woken.size() == 1 ? 700 : 40));
        return std::optional(asked.back());
    });
    EXPECT_TRUE(alive);
    ASSERT_EQ(woken.size(), 4u) << "called once at the start and once at each moment";
    // Only too early is wrong: a busy machine may wake the watch late, but a wake-up in between
    // would come before the moment asked for.
    for (std::size_t i = 0; i < asked.size(); ++i) EXPECT_GE(woken[i + 1], asked[i]) << i;
    EXPECT_TRUE(seen_.pulses.empty());
}

TEST_F(SerialPortWatch, EachByteWakesItAndIsAMark) {
    int calls = 0;
    std::thread sender([&] {
        // Bits go out lowest first, 20 ms each at 50 baud, after a low start bit. 0xF0 is low for
        // 5 bits, 100 ms; 0xC0 for 7, 140 ms; 0x00 for 9, 180 ms, which is expected as a 200 ms
        // mark.
        for (const std::uint8_t byte : {0xF0, 0x00, 0xC0}) {
            std::this_thread::sleep_for(milliseconds(30));
            terminal_.Send(byte);
        }
    });
    const auto start = PulseClock::now();
    port_->Watch(reader_, -1, [&](PulseClock::time_point now) {
        ++calls;
        const bool done = seen_.pulses.size() == 3 || now - start > seconds(10);
        // The largest time point means no moment at all, so only a byte can wake the watch.
        return done ? std::nullopt : std::optional(PulseClock::time_point::max());
    });
    sender.join();
    ASSERT_EQ(seen_.pulses.size(), 3u);
    EXPECT_EQ(seen_.pulses[0].width, milliseconds(100));
    EXPECT_EQ(seen_.pulses[1].width, milliseconds(200));
    EXPECT_EQ(seen_.pulses[2].width, milliseconds(140));
    // Bytes that arrive together may share a wake-up, so fewer than 4 calls are fine too.
    EXPECT_LE(calls, 4) << "the start and one wake-up a byte at most";
}

TEST_F(SerialPortWatch, AStopEndsItAtOnceAndAHangUpIsAFailure) {
    const int stop = eventfd(0, EFD_CLOEXEC);
    std::thread stopper([&] {
        std::this_thread::sleep_for(milliseconds(100));
        const std::uint64_t one = 1;
        // An eventfd takes exactly eight bytes; a value above zero makes it readable, which is
        // what ends the watch.
        EXPECT_EQ(write(stop, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    });
    int calls = 0;
    const auto start = steady_clock::now();
    EXPECT_TRUE(port_->Watch(reader_, stop, [&](PulseClock::time_point) {
        ++calls;
        return std::optional(PulseClock::time_point::max());
    }));
    stopper.join();
    // The one call is that at the start: a stop returns without asking for another moment.
    EXPECT_EQ(calls, 1) << "nothing but the stop woke it";
    EXPECT_LT(steady_clock::now() - start, seconds(5));
    close(stop);

    // The other end is closed before the watch begins, so the hang-up is already waiting. No stop
    // and no moment are given, so nothing else could end this watch, and false tells it apart from
    // a stop.
    terminal_.Close();
    EXPECT_FALSE(port_->Watch(reader_, -1, [&](PulseClock::time_point) {
        return std::optional(PulseClock::time_point::max());
    }));
}

}  // namespace
}  // namespace driver
