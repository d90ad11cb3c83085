/*
 * Feeds terminal byte sequences to a KeyDecoder and compares the key words it hands out. Bytes go
 * in through Feed, finished keys come out through Take, and Settle stands for the short delay
 * after which an unfinished sequence is decided. Unsettled tells whether such a decision is still
 * open. The tables go through ExpectKeys, which tries every sequence whole and in single bytes;
 * the tests of split or overlong input drive a decoder directly.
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

// Take returns an empty optional when no key is ready, which ends the loop. Bytes of an undecided
// sequence stay in the decoder.
Keys Drain(KeyDecoder& decoder) {
    Keys keys;
    while (auto word = decoder.Take()) keys.push_back(*word);
    return keys;
}

// The bytes in one piece and then byte by byte, the short delay passing
// after the last: both must give the same keys.
void ExpectKeys(const std::string& bytes, const Keys& expected, bool utf8 = true,
                const KeyDecoder::Table& table = {}) {
    std::string shown;
    for (const char c : bytes) {
        // Where char is signed, 0xC3 would be negative and print as ffffffc3; the unsigned value
        // keeps it at two digits.
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) {
            shown += c;
        } else {
            // One escape such as \x1b takes four characters and the terminator, so eight bytes are
            // enough.
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            shown += hex;
        }
    }
    // Settle comes after the last byte and before draining; without it a lone Esc, or Esc and O,
    // would still be waiting for more.
    KeyDecoder whole(utf8, table);
    whole.Feed(bytes);
    whole.Settle();
    EXPECT_EQ(Drain(whole), expected) << shown;
    // A second decoder, so that nothing held back by the first can influence the result. Settle is
    // not called between the bytes: the gaps count as shorter than the delay.
    KeyDecoder pieces(utf8, table);
    for (const char c : bytes) pieces.Feed(std::string(1, c));
    pieces.Settle();
    EXPECT_EQ(Drain(pieces), expected) << shown << " byte by byte";
}

TEST(KeyDecoder, CommonSequencesWhateverTheTerminalDescriptionSays) {
    // A key word holds the scan code in the high byte and the character in the low one. Cursor and
    // function keys have no character, so Up is 0x4800, while Enter on the keypad is 0x1C0D with
    // the carriage return below.
    const std::pair<const char*, Keys> cases[] = {
        {"\x1b[A", {0x4800}},
        {"\x1b[B", {0x5000}},
        {"\x1b[C", {0x4D00}},
        {"\x1b[D", {0x4B00}},
        {"\x1bOA", {0x4800}},
        {"\x1bOD", {0x4B00}},
        {"\x1b[H", {0x4700}},
        {"\x1bOH", {0x4700}},
        {"\x1b[1~", {0x4700}},
        {"\x1b[7~", {0x4700}},
        {"\x1b[F", {0x4F00}},
        {"\x1bOF", {0x4F00}},
        {"\x1b[4~", {0x4F00}},
        {"\x1b[8~", {0x4F00}},
        {"\x1b[2~", {0x5200}},
        {"\x1b[3~", {0x5300}},
        {"\x1b[5~", {0x4900}},
        {"\x1b[6~", {0x5100}},
        {"\x1bOP", {0x3B00}},
        {"\x1bOS", {0x3E00}},
        {"\x1b[11~", {0x3B00}},
        {"\x1b[[A", {0x3B00}},
        {"\x1b[[E", {0x3F00}},
        {"\x1b[15~", {0x3F00}},
        {"\x1b[17~", {0x4000}},
        {"\x1b[21~", {0x4400}},
        {"\x1b[23~", {0x8500}},
        {"\x1b[24~", {0x8600}},
        {"\x1b[Z", {0x0F00}},
        {"\x1b[E", {0x4C00}},
        {"\x1bOM", {0x1C0D}},
        // With Shift or Ctrl the key itself.
        {"\x1b[1;5A", {0x4800}},
        {"\x1b[1;2H", {0x4700}},
        {"\x1b[3;5~", {0x5300}},
    };
    // A fatal failure inside ExpectKeys ends just that function; this wrapper makes it end the
    // test as well.
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
}

TEST(KeyDecoder, AltWithALetterOrDigitIsItsAltScanCode) {
    // The low byte is 0 because Alt types no character, so r and R give the same 0x1300. Esc and O
    // also begins sequences such as Up's, so it becomes Alt-O, 0x1800, once the delay has passed.
    // Some literals are split because a following a, 1, 9 or 0 would be read as part of the hex
    // escape.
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
    // Dropping must end exactly at the sequence's last byte: in the final case the x after the
    // tilde is still typed as 0x2D78, and no digit of the sequence turns up as text.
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
        {"\x1b[1\x1b[A", {0x4800}},
        {"\x1b[99~x", {0x2D78}},
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
    // A sequence longer than any key's is not kept waiting for ever, and
    // what comes of it later types nothing.
    KeyDecoder decoder(true);
    // After 100 digits the decoder has given up waiting, yet it still swallows the rest up to the
    // tilde. Of the later bytes just the a comes out, as 0x1E61.
    decoder.Feed("\x1b[" + std::string(100, '1'));
    EXPECT_FALSE(decoder.Unsettled());
    decoder.Feed("1;2~a");
    EXPECT_EQ(Drain(decoder), Keys{0x1E61});
}

TEST(KeyDecoder, OnlyALoneEscAfterTheDelayIsEsc) {
    KeyDecoder decoder(true);
    decoder.Feed("\x1b");
    // Esc may be the start of a sequence, so Take has nothing to give until Settle rules that out.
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
    // The second Esc starts the sequence, and the first one adds no Esc key of its own.
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b\x1b[A", {key::Up}));
}

TEST(KeyDecoder, TextAndKeysInOneRead) {
    // Keys come out in the order of their bytes, with no delay needed between text and sequences.
    // The two-byte UTF-8 characters become one word each, with the DOS character in the low byte:
    // ä is 0x84 in 0x2884.
    const std::pair<const char*, Keys> cases[] = {
        {"ab\r", {0x1E61, 0x3062, 0x1C0D}},
        {"\x1b[1~\x1b[4~", {0x4700, 0x4F00}},
        {"x\x1b[Dy", {0x2D78, 0x4B00, 0x1579}},
        {"\xc3\xa4\xc3\x9f", {0x2884, 0x0CE1}},  // ä ß
        {"\x1br\x1b[H", {0x1300, 0x4700}},
        {"\xff"
         "a",
         {0x1E61}},  // not UTF-8: dropped alone
    };
    for (const auto& [bytes, expected] : cases)
        ASSERT_NO_FATAL_FAILURE(ExpectKeys(bytes, expected));
}

TEST(KeyDecoder, WithoutUtf8EachByteIsACharacter) {
    // 0xE4 and 0xDF are ä and ß in Latin-1, so they give the same words as their UTF-8 forms in
    // the test above.
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\xe4\xdf", {0x2884, 0x0CE1}, false));
}

TEST(KeyDecoder, TheTerminalsOwnSequencesComeFirst) {
    // Without this table the first sequence is dropped, as tested above. The last check shows that
    // a table adds to the built-in sequences and does not replace them.
    const KeyDecoder::Table table = {{"\x1b[99~", key::F9}, {"\x1bOw", key::Home}};
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b[99~", {key::F9}, true, table));
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1bOw", {key::Home}, true, table));
    ASSERT_NO_FATAL_FAILURE(ExpectKeys("\x1b[A", {key::Up}, true, table));
}

}  // namespace
