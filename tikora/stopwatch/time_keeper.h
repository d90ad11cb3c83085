#pragma once
// The stopwatch's time keeping: preset, start moment, direction and the shown
// value. It has no clock of its own; it reads the program's time of day.

#include <cstdint>
#include <optional>

namespace stopwatch {

// hour*3600 + minute*60 + second, formed in 32 bits (hour*3600 passes 65535 from hour 19).
std::int32_t TotalSeconds(std::uint16_t hour, std::uint16_t minute, std::uint16_t second);

// Whether character `c` may stand at position `index` (0-5) of an HHMMSS entry;
// `first` is the entry's first character, which bounds the hours units.
bool EntryCharValid(int index, char c, char first);

class TTimeKeeper {
  public:
    virtual ~TTimeKeeper() = default;

    // Stops the watch and shows the last accepted entry as the new preset.
    virtual void SetPreset();
    // Stopped, counting up, preset 00:00:00.
    virtual void Reset();
    // Reads six characters HHMMSS; true sets the preset, false changes nothing.
    // Stops at the first character that fails, so it never reads past a terminator.
    virtual bool ParseEntry(const char* text);
    virtual void Start();
    virtual void Pause();
    virtual void Resume();
    // Called on every tick; recomputes once per second at the start moment's fraction.
    virtual void Update();
    virtual void CountUp();
    virtual void CountDown();

    // How long after a reading `millis_into_second` ms into its second Update
    // next has something to do: recompute at the start of the window around
    // the start fraction, or, once it has, see a reading outside the window
    // so that it recomputes again in the next second. None while not running.
    // The frame's tick may come up to a step (50 ms) later.
    std::optional<std::int32_t> MillisToNextUpdate(std::int32_t millis_into_second) const;

    std::uint16_t Second = 0;
    std::uint16_t Minute = 0;
    std::uint16_t Hour = 0;
    std::uint16_t StartHundredths = 0;
    std::uint16_t NowSecond = 0;
    std::uint16_t NowMinute = 0;
    std::uint16_t NowHour = 0;
    std::uint16_t EntrySecond = 0;
    std::uint16_t EntryMinute = 0;
    std::uint16_t EntryHour = 0;
    std::uint16_t StartSecond = 0;
    std::uint16_t StartMinute = 0;
    std::uint16_t StartHour = 0;
    std::int32_t NowTotal = 0;
    std::int32_t ValueTotal = 0;
    std::int32_t PresetTotal = 0;
    std::int32_t StartTotal = 0;
    bool Started = false;
    bool Running = false;
    bool Forward = false;
    bool Updated = false;

  private:
    // Seconds from the start moment to the last reading, 0 .. 86399 (a day wraps).
    std::int32_t Elapsed();
    void Show(std::int32_t total);
};

}  // namespace stopwatch
