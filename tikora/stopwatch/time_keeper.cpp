/*
 * Turns time of day readings into the shown time by adding the seconds since Start to the preset,
 * or subtracting them. An accepted entry goes from ParseEntry through the Entry fields to
 * SetPreset, which also stops the watch. While running, Update recomputes once per pass through a
 * window around the start's hundredths; Updated remembers that this is done, and
 * MillisToNextUpdate reads it to tell when a tick is next useful. Each value is formed afresh from
 * preset and start moment, so late ticks and freezes add no error.
 */
#include "stopwatch/time_keeper.h"

#include <algorithm>

#include "framework/time_of_day.h"

namespace stopwatch {
namespace {

constexpr std::int32_t kDay = 86400;
constexpr int kEntryLength = 6;

int Digit(char c) {
    return c - '0';
}

}  // namespace

std::int32_t TotalSeconds(std::uint16_t hour, std::uint16_t minute, std::uint16_t second) {
    return std::int32_t{hour} * 3600 + std::int32_t{minute} * 60 + std::int32_t{second};
}

bool EntryCharValid(int index, char c, char first) {
    static constexpr char kHighest[kEntryLength] = {'2', '9', '5', '9', '5', '9'};
    // A terminator lies below '0' and is refused here, which is what ends ParseEntry's loop on a
    // short text.
    if (index < 0 || index >= kEntryLength || c < '0') return false;
    const char highest = (index == 1 && first == '2') ? '3' : kHighest[index];
    return c <= highest;
}

void TTimeKeeper::SetPreset() {
    Started = false;
    Running = false;
    Second = EntrySecond;
    Minute = EntryMinute;
    Hour = EntryHour;
    PresetTotal = TotalSeconds(Hour, Minute, Second);
}

void TTimeKeeper::Reset() {
    Forward = true;
    Started = false;
    Running = false;
    Second = Minute = Hour = 0;
    PresetTotal = 0;
}

bool TTimeKeeper::ParseEntry(const char* text) {
    if (text == nullptr) return false;
    for (int i = 0; i < kEntryLength; ++i) {
        if (!EntryCharValid(i, text[i], text[0])) return false;
    }
    // The Entry fields are written only after all six characters have passed, so a refused text
    // leaves the earlier entry whole.
    EntrySecond = static_cast<std::uint16_t>(10 * Digit(text[4]) + Digit(text[5]));
    EntryMinute = static_cast<std::uint16_t>(10 * Digit(text[2]) + Digit(text[3]));
    EntryHour = static_cast<std::uint16_t>(10 * Digit(text[0]) + Digit(text[1]));
    SetPreset();
    return true;
}

void TTimeKeeper::Start() {
    Started = true;
    Running = true;
    const fw::DosTime now = fw::GetTime();
    StartHour = now.Hour;
    StartMinute = now.Minute;
    StartSecond = now.Second;
    StartHundredths = now.Hundredths;
    StartTotal = TotalSeconds(StartHour, StartMinute, StartSecond);
}

void TTimeKeeper::Pause() {
    // StartTotal stays as it is, so the time spent frozen counts once Resume lets Update run
    // again.
    Running = false;
}

void TTimeKeeper::Resume() {
    Running = true;
}

void TTimeKeeper::Update() {
    if (!Running) return;
    const fw::DosTime now = fw::GetTime();
    NowHour = now.Hour;
    NowMinute = now.Minute;
    NowSecond = now.Second;
    // No wrap at 100: a start at .95 recomputes from .86 to .99 only.
    const int apart = int{now.Hundredths} - int{StartHundredths};
    if (apart >= -9 && apart <= 9) {
        if (!Updated) {
            if (Forward) {
                CountUp();
            } else {
                CountDown();
            }
        }
        Updated = true;
    } else {
        Updated = false;
    }
}

void TTimeKeeper::CountUp() {
    std::int32_t total = PresetTotal + Elapsed();
    // Both terms are at most 86399, so taking off one day is always enough.
    if (total >= kDay) total -= kDay;
    Show(total);
}

void TTimeKeeper::CountDown() {
    std::int32_t total = PresetTotal - Elapsed();
    // Preset 5 with 6 seconds elapsed gives -1, shown as 86399 or 23:59:59.
    if (total < 0) total += kDay;
    Show(total);
}

std::int32_t TTimeKeeper::Elapsed() {
    NowTotal = TotalSeconds(NowHour, NowMinute, NowSecond);
    // From 23:59:30 (86370) to 00:00:30 (30) this gives 30 + 86400 - 86370 = 60.
    return NowTotal >= StartTotal ? NowTotal - StartTotal : NowTotal + kDay - StartTotal;
}

void TTimeKeeper::Show(std::int32_t total) {
    ValueTotal = total;
    Hour = static_cast<std::uint16_t>(total / 3600);
    Minute = static_cast<std::uint16_t>((total - 3600 * Hour) / 60);
    Second = static_cast<std::uint16_t>(total - 3600 * Hour - 60 * Minute);
}

std::optional<std::int32_t> TTimeKeeper::MillisToNextUpdate(std::int32_t millis_into_second) const {
    if (!Running) return std::nullopt;
    // The window of Update in milliseconds: hundredths within 9 of the start's.
    const std::int32_t first = 10 * std::max(StartHundredths - 9, 0);
    // The end is exclusive: a start at .95 gives 860 to 1000 ms, the same readings that Update
    // accepts.
    const std::int32_t end = 10 * (std::min(StartHundredths + 9, 99) + 1);
    const std::int32_t now = millis_into_second;
    const bool inside = now >= first && now < end;
    if (!Updated) {
        if (inside) return 0;
        // With the window at 410 to 600 ms, a reading at 600 waits 1000 - 600 + 410 = 810 ms.
        return now < first ? first - now : 1000 - now + first;
    }
    if (!inside) return 0;
    // Any reading between the window's end and the next window's start will
    // do, and any other clock's tick gives one: ask for it half-way, late
    // enough that other ticks usually come first, and hundreds of ms ahead of
    // the next window for a timer that a busy machine wakes late.
    return end + (1000 + first - end) / 2 - now;
}

}  // namespace stopwatch
