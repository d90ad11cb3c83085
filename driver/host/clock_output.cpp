/*
 * Hands a received time on, either as a sample in shared memory for a time daemon or by setting
 * the system clock. Both take a time that held at host_at, a moment of the steady clock. The
 * shared-memory way pairs it with the system clock's reading for that same moment and later tells
 * from the valid flag which samples were read; the direct way adds the time elapsed since host_at.
 */
#include "driver/host/clock_output.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace driver {
namespace {

using namespace std::chrono;

// ShmTime declares its seconds as long where the readers have time_t; another size would shift the
// fields after them.
static_assert(sizeof(long) == sizeof(time_t));

constexpr int kLeapAddSecond = 1;
// About 8 ms: the edges of a receiver's marks, as the host sees them.
constexpr int kPrecision = -7;

// The system clock's reading at `host_at` of the steady clock.
SystemTime RealtimeAt(PulseClock::time_point host_at) {
    return time_point_cast<nanoseconds>(system_clock::now()) - (PulseClock::now() - host_at);
}

// Floor keeps the rest at 0 or more even before 1970: -0.25 s becomes -1 s and 750000000 ns. micro
// is the same fraction cut to microseconds, not a part to add.
void Split(SystemTime time, long& seconds_part, int& micro, unsigned& nano) {
    const auto whole = floor<seconds>(time);
    const auto rest = (time - whole).count();
    seconds_part = static_cast<long>(whole.time_since_epoch().count());
    nano = static_cast<unsigned>(rest);
    micro = static_cast<int>(rest / 1000);
}

// Attached at the first sample, so that a start that receives no time
// leaves no segment behind.
class SharedMemoryClock final : public ClockOutput {
  public:
    explicit SharedMemoryClock(int unit) : unit_(unit) {}
    ~SharedMemoryClock() override {
        if (shm_) shmdt(shm_);
    }
    SharedMemoryClock(const SharedMemoryClock&) = delete;
    SharedMemoryClock& operator=(const SharedMemoryClock&) = delete;

    bool Set(PulseClock::time_point host_at, const ClockSetting& setting,
             std::string& error) override {
        if (!shm_ && !Attach(error)) return false;
        ShmTime& shm = *shm_;
        // The last sample must be checked before valid is cleared below, or a reader's clearing
        // could not be told from this one.
        if (written_ && shm.valid == 0) ++taken_;
        written_ = true;
        shm.mode = 1;
        // valid drops before the fields change and returns after the second count; the fences keep
        // that order, so a reader caught halfway can see that the count moved.
        shm.valid = 0;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        shm.count = shm.count + 1;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        Split(setting.time, shm.clock_seconds, shm.clock_microseconds, shm.clock_nanoseconds);
        Split(RealtimeAt(host_at), shm.receive_seconds, shm.receive_microseconds,
              shm.receive_nanoseconds);
        shm.leap = setting.leap_second_announced ? kLeapAddSecond : 0;
        shm.precision = kPrecision;
        shm.samples = 0;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        shm.count = shm.count + 1;
        std::atomic_thread_fence(std::memory_order_seq_cst);
        shm.valid = 1;
        return true;
    }

    // The last sample enters taken_ only at the next Set, so it is looked up here; written_ also
    // keeps a null shm_ from being used.
    std::optional<int> taken() const override {
        return taken_ + (written_ && shm_->valid == 0 ? 1 : 0);
    }

  private:
    bool Attach(std::string& error) {
        // Readable and writable by the owner only, as chronyd makes units 0 and 1.
        const int id = shmget(ShmKey(unit_), sizeof(ShmTime), IPC_CREAT | 0600);
        // A failed shmget skips shmat and yields the same error value, so one check covers both
        // calls.
        void* memory = id < 0 ? reinterpret_cast<void*>(-1) : shmat(id, nullptr, 0);
        if (memory == reinterpret_cast<void*>(-1)) {
            error = "die Zeit kann nicht in den gemeinsamen Speicher " + std::to_string(unit_) +
                    " (Referenzuhr für chronyd) gegeben werden: " + std::strerror(errno);
            return false;
        }
        shm_ = static_cast<ShmTime*>(memory);
        return true;
    }

    int unit_;
    ShmTime* shm_ = nullptr;
    bool written_ = false;
    int taken_ = 0;  // samples written before the last that a reader cleared
};

class SystemClock final : public ClockOutput {
  public:
    bool Set(PulseClock::time_point host_at, const ClockSetting& setting,
             std::string& error) override {
        // A setting of 12:00:00 for a moment 300 ms ago sets 12:00:00.3. The floor below keeps the
        // nanoseconds from going negative, which clock_settime would refuse.
        const SystemTime now = setting.time + (PulseClock::now() - host_at);
        const auto whole = floor<seconds>(now);
        const timespec value{static_cast<time_t>(whole.time_since_epoch().count()),
                             static_cast<long>((now - whole).count())};
        if (clock_settime(CLOCK_REALTIME, &value) == 0) return true;
        error = std::string("die Systemzeit kann nicht gestellt werden: ") + std::strerror(errno);
        return false;
    }
};

}  // namespace

std::unique_ptr<ClockOutput> OpenClockOutput(const ClockOutputChoice& choice) {
    if (choice.kind == ClockOutputChoice::Kind::System) return std::make_unique<SystemClock>();
    return std::make_unique<SharedMemoryClock>(choice.unit);
}

}  // namespace driver
