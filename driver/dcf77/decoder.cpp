#include "driver/dcf77/decoder.h"

#include <algorithm>

namespace driver::dcf77 {
namespace {

using namespace std::chrono;

constexpr milliseconds kSecond{1000};
// Shorter pulses are spikes on the line, not marks.
constexpr milliseconds kGlitch{40};
constexpr milliseconds kLongestZero{150};
constexpr milliseconds kLongestOne{300};
// Marks in a row, about a second apart, before the rhythm is trusted.
constexpr int kLockChain = 3;
// More seconds without a mark than this and the rhythm is lost.
constexpr int kLongestSilence = 4;
// Bits 0 to 15 (warnings, call bit) are not used; their marks must be there.
constexpr std::size_t kFirstUsedBit = 16;

// The whole number of seconds nearest to `gap`, and how far it is from it.
std::pair<std::int64_t, PulseClock::duration> NearestSecond(PulseClock::duration gap) {
    const auto n = duration_cast<milliseconds>(gap + kSecond / 2).count() / 1000;
    const auto seconds = gap < PulseClock::duration::zero() ? 0 : n;
    return {seconds, gap - seconds * kSecond};
}

// Leap seconds end a UTC month (in practice June or December); bit 19 has
// no parity, so an announcement at any other time is a misread bit.
bool LeapSecondCanEnd(sys_seconds hour_end) {
    const auto day = floor<days>(hour_end);
    return hour_end == day && year_month_day(day).day() == std::chrono::day(1);
}

// Where the leap second that `minute`'s telegram announces comes: at the end
// of the hour in which it was sent (the minute before the one it tells).
std::optional<sys_seconds> LeapSecondAfter(const MinuteTime& minute) {
    if (!minute.leap_second_announced) return std::nullopt;
    const sys_seconds hour_end = ceil<hours>(minute.utc - seconds(59));
    if (hour_end <= minute.utc || !LeapSecondCanEnd(hour_end)) return std::nullopt;
    return hour_end;
}

bool Within(const Rhythm& rhythm, PulseClock::duration off) {
    return off <= rhythm.follow && off >= -rhythm.follow;
}

}  // namespace

std::optional<Decoder::Bit> Decoder::Classify(const Pulse& pulse) {
    if (!pulse.width) return Bit::Unknown;
    if (*pulse.width < kGlitch) return std::nullopt;
    if (*pulse.width <= kLongestZero) return Bit::Zero;
    if (*pulse.width <= kLongestOne) return Bit::One;
    return Bit::Unknown;
}

std::optional<TimeMark> Decoder::OnPulse(const Pulse& pulse) {
    const auto bit = Classify(pulse);
    if (!bit) return std::nullopt;
    if (!locked_) {
        Acquire(pulse.start, *bit);
        return std::nullopt;
    }
    const auto [same, off_current] = NearestSecond(pulse.start - phase_);
    if (!Within(rhythm_, off_current)) return std::nullopt;  // off the rhythm: noise
    if (same == 0) {
        // Noise within the slot: the pulse nearest the rhythm is the mark.
        if (abs(off_current) < abs(current_off_)) current_bit_ = *bit, current_off_ = off_current;
        return std::nullopt;
    }
    // The slot is complete. Follow the rhythm slowly, so that one late mark
    // does not move it far.
    const auto centre = phase_ + current_off_ / 4;
    const auto [seconds, off] = NearestSecond(pulse.start - centre);
    if (!Within(rhythm_, off)) return std::nullopt;
    if (seconds > kLongestSilence + 1) {
        locked_ = false;
        reference_.reset();
        last_telegram_.reset();
        recent_.clear();
        Acquire(pulse.start, *bit);
        return std::nullopt;
    }
    // A pulse that strays further than a receiver's marks do is no mark,
    // though it keeps the rhythm.
    const bool mark = abs(current_off_) <= rhythm_.mark;
    Commit({true, mark, mark ? current_bit_ : Bit::Unknown});
    for (std::int64_t missing = 1; missing < seconds; ++missing)
        Commit({true, false, Bit::Unknown});
    current_bit_ = *bit;
    current_off_ = off;
    phase_ = centre + seconds * kSecond;

    if (seconds == 2) {
        if (const auto minute = TelegramBefore(current_ - 1)) {
            const Reference telegram{current_, *minute};
            const bool agrees_last = last_telegram_ && Agrees(*last_telegram_, telegram);
            const bool agrees_count = reference_ && Agrees(*reference_, telegram);
            last_telegram_ = telegram;
            // Without the check one telegram is enough at first; later ones
            // must agree with the count, or two in a row with each other.
            const bool use =
                check_successive_ ? agrees_last : !reference_ || agrees_count || agrees_last;
            if (use) {
                reference_ = telegram;
                return TimeMark{phase_, minute->utc, *minute, true};
            }
        }
    }
    if (!reference_) return std::nullopt;
    const auto utc = Count(current_);
    if (!utc) return std::nullopt;
    return TimeMark{phase_, *utc, reference_->minute, false};
}

void Decoder::Acquire(PulseClock::time_point start, Bit bit) {
    while (!recent_.empty() && start - recent_.front().start > 2 * kSecond + rhythm_.follow)
        recent_.pop_front();
    int chain = 1;
    for (const auto& earlier : recent_) {
        const auto [seconds, off] = NearestSecond(start - earlier.start);
        if ((seconds == 1 || seconds == 2) && Within(rhythm_, off))
            chain = std::max(chain, earlier.chain + 1);
    }
    if (chain < kLockChain) {
        recent_.push_back({start, chain});
        return;
    }
    locked_ = true;
    recent_.clear();
    ring_.fill({});
    phase_ = start;
    current_ += ring_.size();  // every slot before this one unobserved
    current_bit_ = bit;
    current_off_ = {};
}

void Decoder::Commit(const Slot& slot) {
    ring_[static_cast<std::size_t>(current_ % static_cast<std::int64_t>(ring_.size()))] = slot;
    ++current_;
}

std::optional<MinuteTime> Decoder::TelegramBefore(std::int64_t gap) const {
    const auto at = [&](std::int64_t slot) -> const Slot& {
        return ring_[static_cast<std::size_t>(slot % static_cast<std::int64_t>(ring_.size()))];
    };
    // A usual minute has its 59 marks right before the gap; a minute with a
    // leap second has one more, a 0, in second 59.
    for (const bool leap : {false, true}) {
        const std::int64_t first = gap - 59 - (leap ? 1 : 0);
        std::bitset<59> bits;
        bool complete = true;
        for (std::size_t i = 0; i < 59 && complete; ++i) {
            const Slot& slot = at(first + static_cast<std::int64_t>(i));
            complete =
                slot.observed && slot.mark && (i < kFirstUsedBit || slot.bit != Bit::Unknown);
            bits[i] = slot.bit == Bit::One;
        }
        if (!complete) continue;
        if (leap) {
            const Slot& extra = at(gap - 1);
            if (!extra.observed || !extra.mark || extra.bit != Bit::Zero) continue;
        }
        const auto minute = DecodeTelegram(bits);
        if (minute && (!leap || (minute->leap_second_announced && LeapSecondCanEnd(minute->utc))))
            return minute;
    }
    return std::nullopt;
}

bool Decoder::Agrees(const Reference& earlier, const Reference& later) const {
    const auto counted = later.slot - earlier.slot;
    const auto told = (later.minute.utc - earlier.minute.utc).count();
    // Across a leap second one second more was counted.
    const auto leap = LeapSecondAfter(earlier.minute);
    return counted == told || (leap && *leap <= later.minute.utc && counted == told + 1);
}

std::optional<sys_seconds> Decoder::Count(std::int64_t slot) const {
    sys_seconds utc = reference_->minute.utc + seconds(slot - reference_->slot);
    if (const auto leap = LeapSecondAfter(reference_->minute)) {
        if (utc == *leap) return std::nullopt;  // the leap second has no mark
        if (utc > *leap) utc -= seconds(1);
    }
    return utc;
}

}  // namespace driver::dcf77
