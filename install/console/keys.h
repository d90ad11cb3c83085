#pragma once
// BIOS key words as the keyboard interrupt returns them: scan code in the
// high byte, character in the low byte (0 for keys without a character).

#include <cstdint>

namespace console::key {

inline constexpr std::uint16_t Up = 0x4800;
inline constexpr std::uint16_t Down = 0x5000;
inline constexpr std::uint16_t Left = 0x4B00;
inline constexpr std::uint16_t Right = 0x4D00;
inline constexpr std::uint16_t PgUp = 0x4900;
inline constexpr std::uint16_t PgDn = 0x5100;
inline constexpr std::uint16_t Home = 0x4700;
inline constexpr std::uint16_t End = 0x4F00;
inline constexpr std::uint16_t Ins = 0x5200;
inline constexpr std::uint16_t Del = 0x5300;
// The keypad's middle key (5 without Num Lock).
inline constexpr std::uint16_t Center = 0x4C00;

inline constexpr std::uint16_t F1 = 0x3B00;
inline constexpr std::uint16_t F2 = 0x3C00;
inline constexpr std::uint16_t F3 = 0x3D00;
inline constexpr std::uint16_t F4 = 0x3E00;
inline constexpr std::uint16_t F5 = 0x3F00;
inline constexpr std::uint16_t F6 = 0x4000;
inline constexpr std::uint16_t F7 = 0x4100;
inline constexpr std::uint16_t F8 = 0x4200;
inline constexpr std::uint16_t F9 = 0x4300;
inline constexpr std::uint16_t F10 = 0x4400;
// The enhanced keyboard's keys have scan codes after the numeric keypad's.
inline constexpr std::uint16_t F11 = 0x8500;
inline constexpr std::uint16_t F12 = 0x8600;

inline constexpr std::uint16_t Enter = 0x1C0D;
inline constexpr std::uint16_t Esc = 0x011B;
inline constexpr std::uint16_t Backspace = 0x0E08;
inline constexpr std::uint16_t Tab = 0x0F09;
inline constexpr std::uint16_t ShiftTab = 0x0F00;
inline constexpr std::uint16_t Space = 0x3920;

// The character and scan-code parts of a key word.
constexpr std::uint8_t Char(std::uint16_t word) {
    return static_cast<std::uint8_t>(word & 0xFF);
}
constexpr std::uint8_t Scan(std::uint16_t word) {
    return static_cast<std::uint8_t>(word >> 8);
}

// The character codes the elements compare: Enter is any key word with the
// character 13 and Esc any with 27, whatever the scan code (the keypad's
// Enter, Ctrl+M).
inline constexpr std::uint8_t EnterChar = Char(Enter);
inline constexpr std::uint8_t EscChar = Char(Esc);
inline constexpr std::uint8_t BackspaceChar = Char(Backspace);
constexpr bool IsEnter(std::uint16_t word) {
    return Char(word) == EnterChar;
}
constexpr bool IsEsc(std::uint16_t word) {
    return Char(word) == EscChar;
}

}  // namespace console::key
