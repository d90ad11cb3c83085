#include "console/keys.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

namespace key = console::key;

// The names against the BIOS keyboard's own words (scan code, character), so
// that every test and element that uses a name stands on the right number.
TEST(KeyWords, NamesAreTheBiosWords) {
    struct Case {
        const char* name;
        std::uint16_t named, bios;
    };
    const Case cases[] = {
        {"Up", key::Up, 0x4800},         {"Down", key::Down, 0x5000},
        {"Left", key::Left, 0x4B00},     {"Right", key::Right, 0x4D00},
        {"PgUp", key::PgUp, 0x4900},     {"PgDn", key::PgDn, 0x5100},
        {"Home", key::Home, 0x4700},     {"End", key::End, 0x4F00},
        {"Ins", key::Ins, 0x5200},       {"Del", key::Del, 0x5300},
        {"Center", key::Center, 0x4C00}, {"F1", key::F1, 0x3B00},
        {"F2", key::F2, 0x3C00},         {"F3", key::F3, 0x3D00},
        {"F4", key::F4, 0x3E00},         {"F5", key::F5, 0x3F00},
        {"F6", key::F6, 0x4000},         {"F7", key::F7, 0x4100},
        {"F8", key::F8, 0x4200},         {"F9", key::F9, 0x4300},
        {"F10", key::F10, 0x4400},       {"F11", key::F11, 0x8500},
        {"F12", key::F12, 0x8600},       {"Enter", key::Enter, 0x1C0D},
        {"Esc", key::Esc, 0x011B},       {"Backspace", key::Backspace, 0x0E08},
        {"Tab", key::Tab, 0x0F09},       {"ShiftTab", key::ShiftTab, 0x0F00},
        {"Space", key::Space, 0x3920},
    };
    for (const Case& c : cases) EXPECT_EQ(c.named, c.bios) << c.name;
    EXPECT_EQ(key::EnterChar, 13);
    EXPECT_EQ(key::EscChar, 27);
    EXPECT_EQ(key::BackspaceChar, 8);
}

// Enter is any word with the character 13 and Esc any with 27: the
// keypad's Enter and Ctrl+M count, a key without a character does not.
TEST(KeyWords, EnterAndEscGoByTheCharacterAlone) {
    struct Case {
        std::uint16_t word;
        bool enter, esc;
    };
    const Case cases[] = {
        {0x1C0D, true, false},   // Enter
        {0xE00D, true, false},   // the keypad's Enter
        {0x320D, true, false},   // Ctrl+M
        {0x011B, false, true},   // Esc
        {0x1A1B, false, true},   // Ctrl+[
        {0x1C00, false, false},  // Enter's scan code without a character
        {0x0100, false, false}, {0x000D, true, false},  {0x001B, false, true},
        {0x0D00, false, false}, {0x1B00, false, false}, {0x1C0A, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(key::IsEnter(c.word), c.enter) << std::hex << c.word;
        EXPECT_EQ(key::IsEsc(c.word), c.esc) << std::hex << c.word;
    }
}

}  // namespace
