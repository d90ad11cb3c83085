#pragma once
// A shared-memory reference-clock unit of the test's own: the first of
// units 100 to 249 that nobody uses, made by the test and removed at its end.

#include <sys/shm.h>

#include <optional>
#include <string>

#include "driver/host/clock_output.h"

namespace driver {

class ShmUnit {
  public:
    ShmUnit() {
        for (int unit = 100; unit < 250 && id_ < 0; ++unit) {
            id_ = shmget(ShmKey(unit), sizeof(ShmTime), IPC_CREAT | IPC_EXCL | 0600);
            unit_ = unit;
        }
    }
    ~ShmUnit() {
        if (id_ >= 0) shmctl(id_, IPC_RMID, nullptr);
    }
    ShmUnit(const ShmUnit&) = delete;
    ShmUnit& operator=(const ShmUnit&) = delete;

    bool made() const { return id_ >= 0; }
    int unit() const { return unit_; }
    std::string setting() const { return "shm:" + std::to_string(unit_); }

    // The last sample: the time received minus the host's time at its mark.
    std::optional<double> Offset() const { return Read(false); }
    // The same, taken as chronyd takes it: `valid` cleared after reading.
    std::optional<double> Take() const { return Read(true); }

  private:
    std::optional<double> Read(bool take) const {
        auto* shm = static_cast<ShmTime*>(shmat(id_, nullptr, take ? 0 : SHM_RDONLY));
        if (shm == reinterpret_cast<void*>(-1)) return std::nullopt;
        std::optional<double> offset;
        if (shm->valid && shm->mode == 1) {
            offset = double(shm->clock_seconds - shm->receive_seconds) +
                     (double(shm->clock_nanoseconds) - double(shm->receive_nanoseconds)) / 1e9;
            if (take) shm->valid = 0;
        }
        shmdt(shm);
        return offset;
    }

    int id_ = -1;
    int unit_ = -1;
};

}  // namespace driver
