#include "driver/host/keep_clock.h"

#include <signal.h>
#include <sys/ioctl.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "driver/core/timebase.h"
#include "driver/dcf77/decoder.h"
#include "driver/host/reception_line.h"
#include "driver/host/serial_port.h"
#include "driver/keeper/clock_keeper.h"

namespace driver {
namespace {

using namespace std::chrono;

// How long after its moment a second may wait to be closed by the next mark.
constexpr milliseconds kCloseLate{1100};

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

    int fd() const { return fd_; }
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

std::string UtcText(SystemTime time) {
    const auto second = floor<seconds>(time);
    const auto day = floor<days>(second);
    const year_month_day date(day);
    const hh_mm_ss of_day(second - day);
    char text[40];
    std::snprintf(text, sizeof text, "%02u.%02u.%04d %02d:%02d:%02d UTC", unsigned(date.day()),
                  unsigned(date.month()), int(date.year()), int(of_day.hours().count()),
                  int(of_day.minutes().count()), int(of_day.seconds().count()));
    return text;
}

// Pulses in host time, to the decoder in the receiver's time, its seconds
// to the keeper, its settings to the clock.
class ClockChain final : public PulseSink {
  public:
    ClockChain(const ClockSettings& settings, bool checked, int speed, ClockOutput& output)
        : timebase_(PulseClock::now(), speed),
          decoder_(checked, speed > 1),
          keeper_(settings),
          output_(output),
          fast_(speed > 1) {}

    void OnPulse(const Pulse& pulse) override {
        Step(PulseClock::now());
        decoder_.OnPulse({timebase_.ToReceiver(pulse.start), pulse.width});
    }
    // Time has gone on to `host_now`: the seconds closed by then. A byte
    // comes a frame after its mark began (in the host's time, also at a
    // test speed), so what the line has shown is known that much earlier.
    void Step(PulseClock::time_point host_now) {
        marks_.clear();
        decoder_.Advance(timebase_.ToReceiver(host_now - kByteDelay), marks_);
        for (const auto& mark : marks_) {
            if (mark.telegram && fast_) {
                timebase_.RealRateFrom(mark.start);
                fast_ = false;
            }
            if (const auto setting = keeper_.OnMark(mark, SystemNow())) Apply(*setting);
        }
        if (const auto setting = keeper_.OnIdle(timebase_.ToReceiver(host_now), SystemNow()))
            Apply(*setting);
    }

    // When the decoder has a second to close next, in the host's time.
    PulseClock::time_point NextStep() const {
        const auto at = decoder_.NextStep();
        return at == PulseClock::time_point::max() ? at : timebase_.ToHost(at) + kByteDelay;
    }
    const dcf77::Decoder& decoder() const { return decoder_; }
    int settings() const { return settings_; }
    std::optional<PulseClock::time_point> first_set() const { return first_set_; }
    const std::optional<SystemTime>& first_time() const { return first_time_; }
    bool done() const { return keeper_.done() || failed_; }
    bool failed() const { return failed_; }
    const std::string& why() const { return why_; }

  private:
    void Apply(const ClockSetting& setting) {
        const auto host_at = timebase_.ToHost(setting.at);
        if (!output_.Set(host_at, setting, why_)) {
            failed_ = true;
            return;
        }
        if (!first_set_) first_set_ = PulseClock::now(), first_time_ = setting.time;
        ++settings_;
    }

    Timebase timebase_;
    dcf77::Decoder decoder_;
    ClockKeeper keeper_;
    ClockOutput& output_;
    bool fast_;
    std::vector<dcf77::TimeMark> marks_;
    int settings_ = 0;
    std::optional<PulseClock::time_point> first_set_;
    std::optional<SystemTime> first_time_;
    bool failed_ = false;
    std::string why_;
};

// The reception line: on a terminal rewritten in place every second, to
// the journal a line a minute.
class ReceptionReport {
  public:
    explicit ReceptionReport(int port) : port_(port), terminal_(isatty(STDERR_FILENO) == 1) {}
    ~ReceptionReport() { EndLine(); }
    ReceptionReport(const ReceptionReport&) = delete;
    ReceptionReport& operator=(const ReceptionReport&) = delete;

    void Show(const dcf77::Reception& reception, PulseClock::time_point now,
              PulseClock::time_point began) {
        if (last_ && now - *last_ < Every()) return;
        last_ = now;
        const auto text = ReceptionLine(port_, reception, duration_cast<seconds>(now - began));
        if (terminal_) {
            winsize size{};
            const bool known = ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0;
            std::fprintf(stderr, "\r%s\033[K",
                         (known ? FitToColumns(text, size.ws_col) : text).c_str());
            open_ = true;
        } else {
            std::fprintf(stderr, "%s\n", text.c_str());
        }
    }
    // When the line is due again.
    PulseClock::time_point NextAt(PulseClock::time_point now) const {
        return last_ ? *last_ + Every() : now;
    }
    void Say(const std::string& text) {
        EndLine();
        std::fprintf(stderr, "ZTRD COM%d: %s\n", port_, text.c_str());
    }

  private:
    PulseClock::duration Every() const { return terminal_ ? seconds(1) : seconds(60); }
    void EndLine() {
        if (open_) std::fputc('\n', stderr);
        open_ = false;
    }

    int port_;
    bool terminal_;
    bool open_ = false;
    std::optional<PulseClock::time_point> last_;
};

}  // namespace

std::chrono::seconds OnceWait(const ClockSettings& settings, int speed) {
    const auto wait = settings.plausibility_check ? kOnceWaitChecked : kOnceWait;
    // At a test speed only whole minutes count: the time comes a minute later.
    return speed > 1 ? wait + std::chrono::minutes(1) : wait;
}

KeepResult KeepClock(int port, const std::string& device, const ClockSettings& settings,
                     bool run_once, const HostSettings& host, ClockOutput& output,
                     std::string& why) {
    StopSignals stop;  // before the port's watcher thread exists, so it inherits the mask
    auto port_device = SerialPort::Open(device, why);
    if (!port_device) return KeepResult::Failed;
    ClockSettings wanted = settings;
    if (run_once) wanted.keep_continuously = false;
    const bool once = !wanted.keep_continuously;
    const bool shared_memory = host.clock.kind == ClockOutputChoice::Kind::SharedMemory;
    // chronyd and ntpd want a sample every second and steer the clock
    // themselves; /F is for setting it directly. Handing on a single time
    // means a sample every second until they have taken it.
    if (shared_memory) wanted.interval_seconds = 1;
    if (shared_memory && once) wanted.keep_continuously = true;
    ClockChain chain(wanted, settings.plausibility_check, host.speed, output);
    ReceptionReport report(port);

    const auto began = PulseClock::now();
    const auto wait = OnceWait(settings, host.speed);
    if (run_once)
        report.Say("warte höchstens " + std::to_string(wait.count() / host.speed) +
                   " Sekunden auf eine sichere Zeit (Strg-C bricht ab)");
    const auto deadline = run_once ? began + duration_cast<PulseClock::duration>(wait) / host.speed
                                   : PulseClock::time_point::max();
    bool said_time = false;
    KeepResult result = KeepResult::Stopped;
    PulseReader reader(chain, host.signal);
    const auto done = [&] {
        const auto now = PulseClock::now();
        chain.Step(now);
        if (chain.failed()) return true;
        if (stop.Arrived()) {
            result = chain.settings() > 0 ? KeepResult::Set : KeepResult::Stopped;
            return true;
        }
        if (chain.first_time() && !said_time) {
            said_time = true;
            report.Say("Zeit sicher empfangen: " + UtcText(*chain.first_time()) +
                       (once ? "" : "; die Uhr wird nun nach dem DCF77-Signal gehalten"));
        }
        if (!chain.first_set()) {
            report.Show(chain.decoder().reception(), now, began);
            if (now >= deadline) {
                result = KeepResult::NoTime;
                return true;
            }
            return false;
        }
        if (!once) return false;
        if (!shared_memory || chain.done()) {
            result = KeepResult::Set;
            return true;
        }
        const auto taken = output.taken().value_or(0);
        const auto since = now - *chain.first_set();
        if (since >= kHandOff / host.speed || (since >= kNoReader / host.speed && taken == 0)) {
            if (taken == 0) {
                why = "niemand hat die Zeit aus dem gemeinsamen Speicher " +
                      std::to_string(host.clock.unit) +
                      " gelesen (läuft chronyd mit \"refclock SHM " +
                      std::to_string(host.clock.unit) + "\"?)";
                result = KeepResult::Failed;
            } else {
                report.Say("chronyd oder ntpd hat " + std::to_string(taken) + " von " +
                           std::to_string(chain.settings()) + " Zeitproben gelesen");
                result = KeepResult::Set;
            }
            return true;
        }
        return false;
    };
    // Asleep until a byte, a line change, a stop, or the next moment anything
    // is due: a second closed, the reception line, the wait's end, the hand-off.
    const auto next = [&](PulseClock::time_point now) {
        // A second is closed when the next mark wakes the driver anyway; only
        // without one does its own moment come a little later.
        auto at = chain.NextStep();
        if (at != PulseClock::time_point::max()) at += kCloseLate;
        // The reception line and the wait's end matter until the first time.
        if (!chain.first_set()) at = std::min(at, report.NextAt(now));
        if (run_once && !chain.first_set()) at = std::min(at, deadline);
        if (const auto first = chain.first_set(); first && once)
            at = std::min({at, *first + kNoReader / host.speed, *first + kHandOff / host.speed});
        // The own count with /U, when no second is closed.
        if (wanted.keep_continuously && !wanted.only_with_reception)
            at = std::min(at, now + seconds(1));
        return at;
    };
    const bool alive = port_device->Watch(
        reader, stop.fd(),
        [&](PulseClock::time_point now) -> std::optional<PulseClock::time_point> {
            if (done()) return std::nullopt;
            return next(now);
        });
    if (!chain.failed() && stop.Arrived())
        result = chain.settings() > 0 ? KeepResult::Set : KeepResult::Stopped;
    if (chain.failed()) {
        why = chain.why();
        return KeepResult::Failed;
    }
    if (!alive) {
        why = "das Gerät hat aufgelegt";
        return KeepResult::Failed;
    }
    return result;
}

}  // namespace driver
