/*
 * Feeds raw terminal input to a KeyDecoder and compares the key words that come out. Feed takes
 * bytes as a read delivers them, Take hands out finished keys, and Settle stands for the short
 * delay after which an unfinished sequence is decided. Most cases go through ExpectKeys, which
 * runs the same bytes once whole and once split, because a read may end anywhere inside a
 * sequence. The tests on overlong sequences and on the lone Esc drive a decoder directly to look
 * at its state between the calls.
 */
#include "console/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"

namespace {

using console::terminal::KeyDecoder;
using Keys = std::vector<std::uint16_t>;
namespace key = console::key;

// Takes until the decoder has nothing finished. Bytes still waiting for the rest of a sequence
// stay inside, so callers settle first when they want those decided too.
Keys Drain(KeyDecoder& decoder) {
    Keys keys;
    while (auto word = decoder.Take()) keys.push_back(*word);
    return keys;
}

// The bytes in one piece and then byte by byte, the short delay passing
// after the last: both must give the same keys.
void ExpectKeys(const std::string& bytes, const Keys& expected, bool utf8 = true,
                const KeyDecoder::Table& table = {}) {
    // A readable form of the input for failure messages: printable ASCII as it is, other bytes as
    // \x and two digits, so Esc [ A shows as \x1b[A.
    std::string shown;
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            shown += c;
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            shown += hex;
        }
    }
    KeyDecoder whole(utf8, table);
    whole.Feed(bytes);
    // Without this a lone Esc, or Esc O that could still become a longer sequence, would stay
    // undecided and give no key.
    whole.Settle();
    EXPECT_EQ(Drain(whole), expected) << shown;
    KeyDecoder pieces(utf8, table);
    // No Settle between the bytes: the decoder has to carry a partial sequence or UTF-8 character
    // from one Feed to the next.
    for (const char c : bytes) pieces.Feed(std::string(1, c));
    pieces.Settle();
    EXPECT_EQ(Drain(pieces), expected) << shown << " byte by byte";
}

TEST(KeyDecoder, CommonSequencesWhateverTheTerminalDescriptionSays) {
    const std::pair<const char*, Keys> cases[] = {
        {"\x1b[A", {key::Up}},
        {"\x1b[B", {key::Down}},
        {"\x1b[C", {key::Right}},
        {"\x1b[D", {key::Left}},
        {"\x1bOA", {key::Up}},
        {"\x1bOD", {key::Left}},
        {"\x1b[H", {key::Home}},
        {"\x1bOH", {key::Home}},
        {"\x1b[1~", {key::Home}},
        {"\x1b[7~", {key::Home}},
        {"\x1b[F", {key::End}},
        {"\x1bOF", {key::End}},
        {"\x1b[4~", {key::End}},
        {"\x1b[8~", {key::End}},
        {"\x1b[2~", {key::Ins}},
        {"\x1b[3~", {key::Del}},
        {"\x1b[5~", {key::PgUp}},
        {"\x1b[6~", {key::PgDn}},
        {"\x1bOP", {key::F1}},
        {"\x1bOS", {key::F4}},
        {"\x1b[11~", {key::F1}},
        {"\x1b[[A", {key::F1}},
        {"\x1b[[E", {key::F5}},
        {"\x1b[15~", {key::F5}},
        {"\x1b[17~", {key::F6}},
        {"\x1b[21~", {key::F10}},
        {"\x1b[23~", {key::F11}},
        {"\x1b[24~", {key::F12}},
        {"\x1b[Z", {key::ShiftTab}},
        {"\x1b[E", {key::Center}},
        {"\x1bOM", {key::Enter}},
        // With Shift or Ctrl the key itself.
        {"\x1b[1;5A", {key::Up}},
        {"\x1b[1;2H", {key::Home}},
        {"\x1b[3;5~", {key::Del}},
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
}

TEST(KeyDecoder, AltWithALetterOrDigitIsItsAltScanCode) {
    // An Alt word has a zero low byte. For letters the high byte is the letter's own scan code, so
    // r and R both give 0x1300; digits have separate codes, Alt+1 being 0x7800 while a plain 1 is
    // 0x0231. Some literals are split because a hex escape would swallow a following a, 1, 9 or 0
    // as further digits.
    const std::pair<const char*, Keys> cases[] = {
        {"\x1br", {0x1300}},
        {"\x1bR", {0x1300}},
        {"\x1b"
         "a",
         {0x1E00}},
        {"\x1bq", {0x1000}},
        {"\x1bm", {0x3200}},
        {"\x1bO", {0x1800}},
        {"\x1b"
         "1",
         {0x7800}},
        {"\x1b"
         "9",
         {0x8000}},
        {"\x1b"
         "0",
         {0x8100}},
        {"\x1b-", {0x8200}},
        {"\x1b=", {0x8300}},
        // Alt with anything else is no key.
        {"\x1b.", {}},
        {"\x1b\x7f", {}},
        {"\x1b\r", {}},
        {"\x1b\xc3\xa4", {}},
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
}

TEST(KeyDecoder, UnknownSequencesAreDroppedWhole) {
    const std::pair<const char*, Keys> cases[] = {
        {"\x1b[99~", {}},
        {"\x1b[200~", {}},  // the start of a bracketed paste
        {"\x1b[<0;12;5M", {}},
        {"\x1b[?1;2c", {}},
        {"\x1bOx", {}},
        // A sequence never finished is dropped once the delay passed.
        {"\x1b[1", {}},
        {"\x1b[", {}},
        // Broken off by the next Esc: the next key stays.
        {"\x1b[1\x1b[A", {key::Up}},
        {"\x1b[99~x", {0x2D78}},
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
    // A sequence longer than any key's is not kept waiting for ever, and
    // what comes of it later types nothing.
    KeyDecoder decoder(true);
    // After this many parameter digits the decoder has given up, so it no longer reports itself
    // unsettled although no final byte came.
    decoder.Feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(decoder.Unsettled());
    // The tail up to ~ still belongs to the abandoned sequence and is swallowed; only the a after
    // it is typed.
    decoder.Feed("1;2~a");
    EXPECT_EQ(Drain(decoder), Keys{0x1E61});
}

TEST(KeyDecoder, OnlyALoneEscAfterTheDelayIsEsc) {
    KeyDecoder decoder(true);
    decoder.Feed("\x1b");
    // Esc may be the start of a sequence, so it is held back until more bytes or the delay decide.
    EXPECT_TRUE(decoder.Unsettled());
    EXPECT_EQ(decoder.Take(), std::nullopt);
    decoder.Settle();
    EXPECT_EQ(Drain(decoder), Keys{key::Esc});
    // A sequence split between two reads is one key.
    decoder.Feed("\x1b[1");
    EXPECT_EQ(decoder.Take(), std::nullopt);
    decoder.Feed("~");
    EXPECT_EQ(Drain(decoder), Keys{key::Home});
    EXPECT_FALSE(decoder.Unsettled());
    // Two Escs at once are one.
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b\x1b", {key::Esc}));
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b\x1b[A", {key::Up}));
}

TEST(KeyDecoder, TextAndKeysInOneRead) {
    // The UTF-8 pair C3 A4 is U+00E4 and becomes 0x2884, scan code 0x28 with DOS character 0x84.
    const std::pair<const char*, Keys> cases[] = {
        {"ab\r", {0x1E61, 0x3062, key::Enter}},
        {"\x1b[1~\x1b[4~", {key::Home, key::End}},
        {"x\x1b[Dy", {0x2D78, key::Left, 0x1579}},
        {"\xc3\xa4\xc3\x9f", {0x2884, 0x0CE1}},  // ä ß
        {"\x1br\x1b[H", {0x1300, key::Home}},
        {"\xff"
         "a",
         {0x1E61}},  // not UTF-8: dropped alone
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
}

TEST(KeyDecoder, WithoutUtf8EachByteIsACharacter) {
    // E4 and DF are each taken as the character of that number, ä and ß, and give the same words
    // as their UTF-8 forms do above.
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\xe4\xdf", {0x2884, 0x0CE1}, false));
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
    // Neither sequence is one the decoder knows by itself: Esc [99~ is dropped when no table is
    // given. The last check shows that a table adds to the common sequences and does not replace
    // them.
    const KeyDecoder::Table table = {{"\x1b[99~", key::F9}, {"\x1bOw", key::Home}};
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b[99~", {key::F9}, true, table));
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1bOw", {key::Home}, true, table));
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b[A", {key::Up}, true, table));
}

}  // namespace
