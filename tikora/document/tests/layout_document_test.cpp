/*
 * Checks the text form of layouts in both directions. Small builders make clock entries, which are
 * written and read back or compared with exact text. A long table then feeds Parse one faulty
 * document after another and looks at the kind of error and a piece of its message. The last test
 * walks along the limits from the permitted side, so that together with the table both sides of a
 * bound such as the title length are covered.
 */
#include "document/layout_document.h"

#include <gtest/gtest.h>

#include <string>

namespace document {
namespace {

// Size is fixed, since most tests care about title and offset; a test that needs another one
// changes the entry afterwards.
ClockEntry Analogue(int x, int y, std::string title, int offset) {
    ClockEntry c;
    c.Kind = ClockKind::Analogue;
    c.X = x;
    c.Y = y;
    c.Width = 200;
    c.Height = 150;
    c.Title = std::move(title);
    c.HourOffset = offset;
    return c;
}

// Uses a negative position and the smallest and largest side, so that round trips also pass
// through such values.
ClockEntry Relax(bool minimised) {
    ClockEntry c;
    c.Kind = ClockKind::Relax;
    c.X = -20;
    c.Y = 300;
    c.Width = 1;
    c.Height = 10000;
    c.Minimised = minimised;
    return c;
}

ClockEntry Stopwatch(std::string title, int h, int m, int s, bool forward) {
    ClockEntry c;
    c.Kind = ClockKind::Stopwatch;
    c.X = 0;
    c.Y = 150;
    c.Width = 200;
    c.Height = 100;
    c.Title = std::move(title);
    c.PresetHour = h;
    c.PresetMinute = m;
    c.PresetSecond = s;
    c.Forward = forward;
    return c;
}

// The kinds are mixed and repeated, so a change of order would show. The counter of 4 exceeds the
// two stopwatches, as Parse demands.
LayoutDocument EveryKind() {
    LayoutDocument d;
    d.StopwatchCount = 4;
    d.Clocks = {Analogue(0, 0, "New York", 18),
                Relax(true),
                Stopwatch("Stoppuhr 03", 0, 10, 0, false),
                Analogue(10, 20, "Ortszeit", 0),
                Stopwatch("Stoppuhr 01", 23, 59, 59, true),
                Relax(false)};
    return d;
}

LayoutDocument Parsed(std::string_view text) {
    auto result = Parse(text);
    // The reported failure matters beyond its message: the fallback is a layout without clocks and
    // with counter 1, which equals the empty layout one test expects. A refused text could
    // otherwise pass there.
    if (const ParseError* e = std::get_if<ParseError>(&result)) ADD_FAILURE() << e->Reason;
    return std::holds_alternative<LayoutDocument>(result) ? std::get<LayoutDocument>(result)
                                                          : LayoutDocument{};
}

TEST(LayoutDocumentTest, EveryKindComesBackAsItWent) {
    const LayoutDocument d = EveryKind();
    EXPECT_EQ(Parsed(Serialise(d)), d);

    // With no stopwatches, 1 is the lowest counter that Parse takes, and a document without any
    // window is valid.
    LayoutDocument empty;
    empty.StopwatchCount = 1;
    EXPECT_EQ(Parsed(Serialise(empty)), empty);
}

TEST(LayoutDocumentTest, TextReadsAsDocumented) {
    LayoutDocument d;
    d.StopwatchCount = 3;
    d.Clocks = {Analogue(0, 0, "Tokio \"Ost\" \\ 2", 8), Relax(true),
                Stopwatch("Stoppuhr 02", 0, 10, 0, false)};
    // Pins the exact text, including the order of the fields. Parse takes fields in any order, so
    // the round trip above would not notice if Serialise changed it.
    EXPECT_EQ(Serialise(d),
              "tikora-layout 1\n"
              "stopwatch-count 3\n"
              "analogue x=0 y=0 width=200 height=150 minimised=no hour-offset=8 "
              "title=\"Tokio \\\"Ost\\\" \\\\ 2\"\n"
              "relax x=-20 y=300 width=1 height=10000 minimised=yes\n"
              "stopwatch x=0 y=150 width=200 height=100 minimised=no preset=00:10:00 "
              "direction=backward title=\"Stoppuhr 02\"\n");
}

// What a person may write: comments, blank lines, tabs, any field order,
// Windows line ends, a byte order mark, a title without quotes.
TEST(LayoutDocumentTest, HandWrittenDocumentIsRead) {
    // The first literal can run on after \xBF because "t" is no hexadecimal digit; a letter from a
    // to f would be drawn into the escape.
    const LayoutDocument d = Parsed(
        "\xEF\xBB\xBFtikora-layout 1\r\n"
        "# two clocks\r\n"
        "\r\n"
        "  stopwatch-count   9\r\n"
        "stopwatch\tdirection=forward title=\"Stoppuhr 07\" preset=12:34:56 minimised=yes "
        "height=90 width=180 y=5 x=-3  \r\n"
        "analogue title=Hongkong hour-offset=7 x=1 y=2 width=3 height=4 minimised=no\r\n");
    LayoutDocument want;
    want.StopwatchCount = 9;
    // The builder fills in its usual position and size, which are then replaced by those in the
    // text.
    ClockEntry watch = Stopwatch("Stoppuhr 07", 12, 34, 56, true);
    watch.X = -3;
    watch.Y = 5;
    watch.Width = 180;
    watch.Height = 90;
    watch.Minimised = true;
    ClockEntry clock = Analogue(1, 2, "Hongkong", 7);
    clock.Width = 3;
    clock.Height = 4;
    want.Clocks = {watch, clock};
    EXPECT_EQ(d, want);
}

std::string Repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

// In quotation marks; appended, which g++ 12 at -O3 does not mistake for an
// overlapping copy as it does "\"" + text.
std::string Quoted(const std::string& text) {
    std::string out = "\"";
    out.append(text).append("\"");
    return out;
}

TEST(LayoutDocumentTest, BadDocumentsAreRefusedWithTheirReason) {
    using Kind = ParseError::Kind;
    const std::string head = "tikora-layout 1\nstopwatch-count 2\n";
    // Complete and valid but without a line end, so that a case can append one surplus or repeated
    // field.
    const std::string relax = "relax x=0 y=0 width=10 height=10 minimised=no";
    // Lacks the preset, as the analogue line below lacks its hour-offset: a case appends the
    // faulty one, or nothing to have it reported missing.
    const std::string watch =
        "stopwatch x=0 y=0 width=10 height=10 minimised=no direction=forward title=\"S\" ";
    const std::string clock = "analogue x=0 y=0 width=10 height=10 minimised=no title=\"O\" ";
    std::string many = head;
    for (int i = 0; i <= kMaxClocks; ++i) many += relax + "\n";
    // A document whose one clock has this title field, as it stands in the file.
    const auto titled = [&](const std::string& field) {
        // Cuts the line off before its title and adds a valid hour-offset, leaving the title as
        // the one possible fault.
        return head + clock.substr(0, clock.find("title")) + "hour-offset=1 title=" + field + "\n";
    };
    struct Case {
        std::string text;
        Kind kind;
        // Compared as a part so that a case can name just what tells its fault apart, with the
        // line number where that matters.
        std::string reason;  // a part of it
    };
    // The texts with a zero byte give their length, as a plain literal would end at that byte. In
    // the UTF-8 cases the literal is split before "b", which the escape \x85 would otherwise
    // swallow. The last case fills the permitted area exactly with its first window, so the second
    // goes over it although it is minimised.
    const Case cases[] = {
        {"", Kind::NotALayout, "keine Tikora-Anordnung: Sie ist leer"},
        {"# only a comment\n", Kind::NotALayout, "keine Tikora-Anordnung: Sie ist leer"},
        // The header's faults name its line.
        {std::string("tikora-layout 1\0\x89PNG", 19), Kind::NotALayout,
         "keine Tikora-Anordnung: Zeile 1 enthält ein Nullbyte"},
        {std::string("tikora-layout 1\n\nstop\0", 22), Kind::NotALayout,
         "Zeile 3 enthält ein Nullbyte"},
        {"[Desktop Entry]\nName=Tikora\n", Kind::NotALayout,
         "keine Tikora-Anordnung: Zeile 1 beginnt nicht mit „tikora-layout“"},
        {"# made by hand\n\nlayout 1\n", Kind::NotALayout, "Zeile 3 beginnt nicht"},
        {"tikora-layout one\n", Kind::NotALayout, "Zeile 1: „one“ ist keine Formatversion"},
        {"tikora-layout\n", Kind::NotALayout, "Zeile 1: „“ ist keine Formatversion"},
        {"tikora-layout 0\n", Kind::NotALayout, "„0“ ist keine Formatversion"},
        {"tikora-layout 01\n", Kind::NotALayout,
         "Zeile 1: „01“ ist keine Formatversion; die Zeile lautet „tikora-layout 1“"},
        {"tikora-layout +1\n", Kind::NotALayout, "„+1“ ist keine"},
        {"tikora-layout 1.0\n", Kind::NotALayout, "„1.0“ ist keine"},
        {"tikora-layout -1\n", Kind::NotALayout, "„-1“ ist keine"},
        {"tikora-layout 1 2\n", Kind::NotALayout, "„1 2“ ist keine"},
        {"\n# later\ntikora-layout 2\nwhatever the later format holds\n", Kind::NewerVersion,
         "Zeile 3: Sie stammt von einer neueren Tikora-Version (Format 2); gelesen wird Format 1"},
        {"tikora-layout 123456789012345678901234567890\n", Kind::NewerVersion,
         "(Format 12345678901234567890…)"},
        {"tikora-layout 1\n" + relax + "\n", Kind::BadContent, "„stopwatch-count“ fehlt"},
        {"tikora-layout 1\nstopwatch-count 0\n", Kind::BadContent, "Zeile 2: „stopwatch-count“"},
        {"tikora-layout 1\nstopwatch-count 32768\n", Kind::BadContent, "zwischen 1 und 32767"},
        {head + "stopwatch-count 3\n", Kind::BadContent,
         "Zeile 3: „stopwatch-count“ steht doppelt"},
        // The counter's line is to blame when the stopwatches outnumber it.
        {head + watch + "preset=00:00:01\n" + watch + "preset=00:00:02\n", Kind::BadContent,
         "Zeile 2: „stopwatch-count 2“ muss größer sein als die Zahl der Stoppuhren (2)"},
        {head + "satellite x=0\n", Kind::BadContent, "Zeile 3: unbekannte Zeile „satellite“"},
        {head + relax + " title=\"R\"\n", Kind::BadContent, "„title“ gehört nicht zu"},
        {head + relax + " colour=red\n", Kind::BadContent, "„colour“ gehört nicht zu"},
        {head + relax + " x=1\n", Kind::BadContent, "„x“ steht doppelt"},
        {head + relax + " junk\n", Kind::BadContent, "„junk“ ist keine Angabe der Form"},
        {head + "relax x=0 y=0 width=10 minimised=no\n", Kind::BadContent, "„height“ fehlt"},
        {head + clock + "\n", Kind::BadContent, "„hour-offset“ fehlt"},
        {head + "relax x=0 y=0 width=0 height=10 minimised=no\n", Kind::BadContent,
         "Zeile 3: width=0: erlaubt ist eine ganze Zahl zwischen 1 und 10000"},
        {head + "relax x=0 y=0 width=10 height=10001 minimised=no\n", Kind::BadContent,
         "height=10001"},
        {head + "relax x=-10001 y=0 width=10 height=10 minimised=no\n", Kind::BadContent,
         "x=-10001: erlaubt ist eine ganze Zahl zwischen -10000 und 10000"},
        {head + "relax x=1.5 y=0 width=10 height=10 minimised=no\n", Kind::BadContent, "x=1.5"},
        {head + "relax x=+1 y=0 width=10 height=10 minimised=no\n", Kind::BadContent, "x=+1"},
        {head + "relax x=99999999999999999999 y=0 width=10 height=10 minimised=no\n",
         Kind::BadContent, "x=99999999999999999999"},
        {head + "relax x=0 y=0 width=10 height=10 minimised=maybe\n", Kind::BadContent,
         "minimised=maybe: erlaubt ist „yes“ oder „no“"},
        {head + clock + "hour-offset=24\n", Kind::BadContent, "zwischen 0 und 23"},
        {head + clock + "hour-offset=-1\n", Kind::BadContent, "hour-offset=-1"},
        {head + watch + "preset=24:00:00\n", Kind::BadContent, "von 00:00:00 bis 23:59:59"},
        {head + watch + "preset=00:60:00\n", Kind::BadContent, "preset=00:60:00"},
        {head + watch + "preset=00:00:60\n", Kind::BadContent, "preset=00:00:60"},
        {head + watch + "preset=1:00:00\n", Kind::BadContent, "preset=1:00:00"},
        {head + watch + "preset=000000\n", Kind::BadContent, "preset=000000"},
        {head + "stopwatch x=0 y=0 width=10 height=10 minimised=no direction=up title=S "
                "preset=00:00:00\n",
         Kind::BadContent, "direction=up: erlaubt ist „forward“ oder „backward“"},
        {titled("\"open"), Kind::BadContent, "endet ohne Anführungszeichen"},
        {titled("\"a\"b"), Kind::BadContent, "fehlt ein Leerzeichen"},
        {titled(Quoted(std::string(kMaxTitleBytes + 1, 'x'))), Kind::BadContent,
         "Zeile 3: der Titel ist 101 Bytes lang; erlaubt sind 100 Bytes"},
        // The limit counts bytes: 51 times "ü" is 102 of them.
        {titled(Quoted(Repeated("ü", 51))), Kind::BadContent,
         "der Titel ist 102 Bytes lang; erlaubt sind 100 Bytes"},
        // Titles are UTF-8: no stray byte, overlong form, surrogate, value
        // past U+10FFFF or cut-off character, and no C1 control either.
        {titled("\"New\xFF York\""), Kind::BadContent,
         "Zeile 3: der Titel ist kein gültiger UTF-8-Text (Byte 4 des Titels)"},
        {titled("\"a\xC0\xAF\""), Kind::BadContent, "kein gültiger UTF-8-Text (Byte 2 "},
        {titled("\"\xED\xA0\x80\""), Kind::BadContent, "kein gültiger UTF-8-Text (Byte 1 "},
        {titled("\"\xF4\x90\x80\x80\""), Kind::BadContent, "kein gültiger UTF-8-Text"},
        {titled("\"ab\xC3\""), Kind::BadContent, "kein gültiger UTF-8-Text (Byte 3 "},
        {titled("\"\xE2\x82\""), Kind::BadContent, "kein gültiger UTF-8-Text (Byte 1 "},
        {titled("\"a\xC2\x85"
                "b\""),
         Kind::BadContent, "Steuerzeichen"},
        {titled("\"a\tb\""), Kind::BadContent, "Steuerzeichen"},
        {many, Kind::BadContent, "Zeile 203: mehr als 200 Fenster"},
        {head + "relax x=0 y=0 width=10000 height=10000 minimised=no\n" +
             "relax x=0 y=0 width=10000 height=1 minimised=yes\n",
         Kind::BadContent,
         "Zeile 4: mit diesem Fenster sind die Fenster zusammen größer als 100000000 Bildpunkte"},
    };
    for (const Case& c : cases) {
        // Names the failing document in the output, cut to 200 characters because the one with 201
        // windows is long.
        SCOPED_TRACE(c.text.substr(0, 200));
        // Has to stay a named variable: the error pointer below points into it.
        const auto result = Parse(c.text);
        const ParseError* error = std::get_if<ParseError>(&result);
        // Must be an ASSERT, since the lines below dereference the pointer. It ends the whole
        // test, so later cases do not run after a document is wrongly accepted.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->What, c.kind);
        // Prints the full reason on failure, as the search result alone would not show what Parse
        // said.
        EXPECT_NE(error->Reason.find(c.reason), std::string::npos) << error->Reason;
    }
}

TEST(LayoutDocumentTest, TheLimitsThemselvesAreAccepted) {
    std::string text = "tikora-layout 1\nstopwatch-count 32767\n";
    // Leaves room for the analogue clock as the 200th window. Its height of 1 keeps the 199
    // windows at 1,990,000 pixels, far below the limit for the total area, which would otherwise
    // refuse them first.
    for (int i = 0; i < kMaxClocks - 1; ++i)
        text += "relax x=-10000 y=10000 width=10000 height=1 minimised=no\n";
    text += "analogue x=0 y=0 width=1 height=1 minimised=no hour-offset=23 title=\"" +
            std::string(kMaxTitleBytes, 'x') + "\"\n";
    const LayoutDocument d = Parsed(text);
    // An ASSERT, because front() and back() below need a list that is not empty.
    ASSERT_EQ(d.Clocks.size(), static_cast<std::size_t>(kMaxClocks));
    EXPECT_EQ(d.StopwatchCount, 32767);
    EXPECT_EQ(d.Clocks.front().X, -10000);
    EXPECT_EQ(d.Clocks.back().HourOffset, 23);

    // Characters of two, three and four bytes up to the limit in bytes.
    for (const std::string& title : {Repeated("ü", 50), Repeated("東", 33) + "a", Repeated("😀", 25),
                                     std::string("Zürich \xC2\xA0東京 😀 \xEF\xBF\xBD")}) {
        // The first three titles are 100 bytes each: 50 * 2, 33 * 3 + 1 and 25 * 4. The fourth
        // holds U+00A0, the first value above the refused control range, and U+FFFD, a regular
        // character although it often marks broken text.
        const LayoutDocument one = Parsed(
            "tikora-layout 1\nstopwatch-count 1\nanalogue x=0 y=0 width=1 height=1 "
            "minimised=no hour-offset=0 title=\"" +
            title + "\"\n");
        ASSERT_EQ(one.Clocks.size(), 1u) << title;
        EXPECT_EQ(one.Clocks[0].Title, title);
    }

    // All windows together hold no more pixels than one of the largest size.
    const std::string half = "relax x=0 y=0 width=10000 height=5000 minimised=no\n";
    // Twice 50,000,000 pixels is exactly the 100,000,000 allowed, and Parse refuses only what is
    // greater.
    EXPECT_EQ(Parsed("tikora-layout 1\nstopwatch-count 1\n" + half + half).Clocks.size(), 2u);
}

}  // namespace
}  // namespace document
