/*
 * Stands in for screen, keyboard and process so that a console program runs without a terminal or
 * real waiting. Time is a counter in the keyboard: scripted keys carry the moment they are typed,
 * and delays and waits only move the counter forward. Machine ties the parts together and stores
 * the screen before each WaitKey, so a test can look at every stop afterwards.
 */
#include "console/fake/fake.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "console/cp437.h"

namespace console::fake {

namespace {

std::string Glyphs(const Grid& grid, int row, int from, int to) {
    std::string out;
    for (int column = from; column <= to; ++column)
        cp437::AppendUtf8(out, cp437::Glyph(grid[row - 1][column - 1].ch));
    return out;
}

// A row of blanks ends with right at 0 and gives an empty string.
std::string Trimmed(const Grid& grid, int row) {
    int right = kColumns;
    while (right > 0 && grid[row - 1][right - 1].ch == ' ') --right;
    return Glyphs(grid, row, 1, right);
}

}  // namespace

std::string ScreenText(const Grid& grid) {
    std::string out;
    for (int row = 1; row <= kRows; ++row) out += Trimmed(grid, row) + '\n';
    return out;
}

void Display::Present(const Grid& grid, const CursorView& view) {
    ++presentations;
    last = grid;
    cursor = view;
    if (keep_history) history.push_back(grid);
}

void Display::Suspend() {
    ++suspensions;
    suspended = true;
}

void Display::Resume() {
    suspended = false;
}

// Keys are taken in the order pushed, not by time: a late key in front holds back earlier ones
// behind it.
void Keyboard::Push(std::uint16_t key, long at_ms) {
    keys_.push_back({key, at_ms});
}

void Keyboard::Push(std::initializer_list<std::uint16_t> keys) {
    for (const std::uint16_t key : keys) Push(key);
}

std::uint16_t Keyboard::WaitKey() {
    // Runs before the queue is looked at, so the hook may still push the key.
    if (before_wait) before_wait();
    if (keys_.empty()) {
        std::fputs("fake keyboard: WaitKey with no key scripted\n", stderr);
        std::abort();
    }
    const Scripted next = keys_.front();
    keys_.pop_front();
    if (next.at > now_) now_ = next.at;
    return next.key;
}

bool Keyboard::KeyWaiting() {
    return !keys_.empty() && keys_.front().at <= now_;
}

std::size_t Keyboard::KeysTyped() {
    return static_cast<std::size_t>(std::count_if(
        keys_.begin(), keys_.end(), [this](const Scripted& k) { return k.at <= now_; }));
}

void Keyboard::Delay(int milliseconds) {
    if (milliseconds > 0) now_ += milliseconds;
}

// The key stays queued. At time 100 with a wait of 50, a key at 120 gives true and time 120; one
// at 151 gives false and time 150.
bool Keyboard::WaitForKey(int milliseconds) {
    const long until = now_ + std::max(milliseconds, 0);
    if (!keys_.empty() && keys_.front().at <= until) {
        now_ = std::max(now_, keys_.front().at);
        return true;
    }
    now_ = until;
    return false;
}

void Process::Exit(int code, const Grid& last) {
    const std::string text = ScreenText(last) + "--- stdout ---\n" + cp437::ToUtf8(out);
    std::fwrite(text.data(), 1, text.size(), stderr);
    // _Exit runs no destructors or exit handlers and need not flush streams.
    std::fflush(stderr);
    std::_Exit(code);
}

Machine::Machine(const Grid& initial, std::uint8_t normattr)
    : console(display, keyboard, process, initial, normattr), use_(console) {
    // The hook captures this, so the Machine must stay at its address.
    keyboard.before_wait = [this] {
        waits.push_back({console.Screen(), console.GetTextInfo()});
        if (on_wait) on_wait(waits.size());
    };
}

std::string Machine::Row(int row) const {
    return Trimmed(console.Screen(), row);
}

std::string Machine::Text(int row, int from, int to) const {
    return Glyphs(console.Screen(), row, from, to);
}

}  // namespace console::fake
