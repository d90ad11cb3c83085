#include "driver/keep_clock.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver/clock_keeper.h"
#include "driver/dcf77/decoder.h"
#include "driver/serial_port.h"
#include "driver/timebase.h"

namespace driver {
namespace {

using namespace std::chrono;

SystemTime SystemNow() {
    return time_point_cast<nanoseconds>(system_clock::now());
}

// SIGTERM and SIGINT as a descriptor to look at, so a stop is never lost
// between two looks.
class StopSignals {
  public:
    StopSignals() {
        sigemptyset(&set_);
        sigaddset(&set_, SIGTERM);
        sigaddset(&set_, SIGINT);
        sigprocmask(SIG_BLOCK, &set_, &previous_);
        fd_ = signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC);
    }
    ~StopSignals() {
        if (fd_ >= 0) close(fd_);
        sigprocmask(SIG_SETMASK, &previous_, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool Arrived() {
        signalfd_siginfo info{};
        if (fd_ >= 0 && read(fd_, &info, sizeof info) == sizeof info) stopped_ = true;
        return stopped_;
    }

  private:
    sigset_t set_{};
    sigset_t previous_{};
    int fd_ = -1;
    bool stopped_ = false;
};

// Pulses in host time, to the decoder in the receiver's time, its marks to
// the keeper, its settings to the clock.
class ClockChain final : public PulseSink {
  public:
    ClockChain(const ClockSettings& settings, int speed, ClockOutput& output)
        : timebase_(PulseClock::now(), speed),
          decoder_(settings.plausibility_check),
          keeper_(settings),
          output_(output),
          fast_(speed > 1) {}

    void OnPulse(const Pulse& pulse) override {
        Step(pulse.start);
        decoder_.OnPulse({timebase_.ToReceiver(pulse.start), pulse.width});
    }
    void Step(PulseClock::time_point host_now) {
        marks_.clear();
        decoder_.Advance(timebase_.ToReceiver(host_now), marks_);
        for (const auto& mark : marks_) {
            if (mark.telegram && fast_) {
                timebase_.RealRateFrom(mark.start);
                fast_ = false;
            }
            if (const auto setting = keeper_.OnMark(mark, SystemNow())) Apply(*setting);
        }
    }
    void OnIdle() {
        Step(PulseClock::now());
        if (const auto setting =
                keeper_.OnIdle(timebase_.ToReceiver(PulseClock::now()), SystemNow()))
            Apply(*setting);
    }

    bool set() const { return set_; }
    bool done() const { return keeper_.done() || failed_; }
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }

  private:
    void Apply(const ClockSetting& setting) {
        if (!output_.Set(timebase_.ToHost(setting.at), setting, why_)) {
            failed_ = true;
            return;
        }
        if (!set_)
            std::fprintf(stderr, "ZTRD: time received, the clock is kept from the DCF77 signal\n");
        set_ = true;
    }

    Timebase timebase_;
    dcf77::Decoder decoder_;
    std::vector<dcf77::TimeMark> marks_;
    ClockKeeper keeper_;
    ClockOutput& output_;
    bool fast_;
    bool set_ = false;
    bool failed_ = false;
    std::string why_;
};

}  // namespace

KeepResult KeepClock(const std::string& device, const ClockSettings& settings, bool run_once,
                     const HostSettings& host, ClockOutput& output, std::string& why) {
    StopSignals stop;  // before the port's watcher thread exists, so it inherits the mask
    auto port = SerialPort::Open(device, why);
    if (!port) return KeepResult::Failed;
    ClockSettings wanted = settings;
    if (run_once) wanted.keep_continuously = false;  // one setting, then the end
    // chronyd and ntpd want a sample every second and correct the clock
    // themselves; /F is for setting it directly.
    if (host.clock.kind == ClockOutputChoice::Kind::SharedMemory) wanted.interval_seconds = 1;
    ClockChain chain(wanted, host.speed, output);
    // A whole minute takes up to two: say what the wait is and how to end it.
    if (run_once)
        std::fprintf(stderr,
                     "ZTRD: waiting for a whole DCF77 minute, at most %lld seconds "
                     "(Ctrl-C stops)\n",
                     static_cast<long long>(kOnceWait.count() / host.speed));
    PulseReader reader(chain, host.signal);
    const auto deadline =
        run_once ? PulseClock::now() + duration_cast<PulseClock::duration>(kOnceWait) / host.speed
                 : PulseClock::time_point::max();
    // Until the chain can tell its next moment: a look every 250 ms.
    const bool alive = port->Watch(
        reader, -1, [&](PulseClock::time_point now) -> std::optional<PulseClock::time_point> {
            chain.OnIdle();
            if (chain.done() || stop.Arrived() || now >= deadline) return std::nullopt;
            return std::min(deadline, now + milliseconds(250));
        });
    if (chain.failed()) {
        why = chain.why();
        return KeepResult::Failed;
    }
    if (!alive) {
        why = "the device hung up";
        return KeepResult::Failed;
    }
    if (chain.done()) return KeepResult::Set;
    if (stop.Arrived()) return KeepResult::Stopped;
    return chain.set() ? KeepResult::Set : KeepResult::NoTime;
}

}  // namespace driver
