/*
 * Feeds small captures held in strings to VcdReader and compares what comes out: the values of one
 * signal, or the message with which the capture was refused. The checks go through ValuesOf, apart
 * from a direct look at the signal list, and it keeps the order of calls: header, choice of
 * signal, then Next until it gives nothing. A refusal at any of these stages becomes the last
 * entry of the same vector, so one comparison covers both what was read and why reading ended.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/capture/vcd_reader.h"

namespace driver::capture {
namespace {

using std::chrono::nanoseconds;

// The values of `signal` in `text`, as "time:value" in ns; "error: ..." at
// the end when the capture is refused.
std::vector<std::string> ValuesOf(const std::string& text, const std::string& signal = "") {
    std::istringstream in(text);
    VcdReader reader(in);
    // The || stops at the first stage that fails: Choose is not called after a refused header, and
    // the error of either stage is then the only entry.
    if (!reader.ReadHeader() || !reader.Choose(signal)) return {"error: " + reader.error()};
    std::vector<std::string> values;
    while (const auto v = reader.Next())
        values.push_back(std::to_string(v->at.count()) + ":" + (v->high ? "1" : "0"));
    // Next gives nothing at the end of the text and on a fault alike; only error() tells them
    // apart. The values read before the fault stay in front of it.
    if (!reader.error().empty()) values.push_back("error: " + reader.error());
    return values;
}

// One unit is 1 us, so #100000 stands for 100 ms. The code of D1 is a plain quotation mark, which
// needs a backslash only in the C++ string.
const std::string kSigrokHeader =
    "$date Sun Jan  3 00:20:00 2027 $end\n"
    "$version libsigrok 0.5.2 $end\n"
    "$comment\n  Acquisition with 2/8 channels at 1 kHz\n$end\n"
    "$timescale 1 us $end\n"
    "$scope module libsigrok $end\n"
    "$var wire 1 ! DCF $end\n"
    "$var wire 1 \" D1 $end\n"
    "$upscope $end\n"
    "$enddefinitions $end\n";

TEST(VcdReader, ReadsWhatSigrokWrites) {
    std::istringstream in(kSigrokHeader + "#0 1! 0\"\n#100000 0!\n#200000 1! 1\"\n");
    VcdReader reader(in);
    ASSERT_TRUE(reader.ReadHeader()) << reader.error();
    // An ASSERT, because the lines below index the list and a shorter one would be read past its
    // end.
    ASSERT_EQ(reader.signals().size(), 2u);
    EXPECT_EQ(reader.signals()[0].code, "!");
    EXPECT_EQ(reader.signals()[0].name, "libsigrok.DCF");
    EXPECT_EQ(reader.signals()[1].label, "D1");
    // DCF is found by its label alone. 100000 units of 1000 ns give 100000000.
    EXPECT_EQ(ValuesOf(kSigrokHeader + "#0 1! 0\"\n#100000 0!\n#200000 1! 1\"\n", "DCF"),
              (std::vector<std::string>{"0:1", "100000000:0", "200000000:1"}));
    // The same signal list asked with the scope in front. D1 has no change at #100000, so there is
    // no entry for that time: a mark alone yields nothing.
    EXPECT_EQ(ValuesOf(kSigrokHeader + "#0 1! 0\"\n#100000 0!\n#200000 1! 1\"\n", "libsigrok.D1"),
              (std::vector<std::string>{"0:0", "200000000:1"}));
}

TEST(VcdReader, TimescalesAndWhatIsPassedOver) {
    // `s` is the only signal of one bit, so it is chosen without being named. `bus` and `r` are
    // declared so that the bodies can hold changes of other signals, which must be read correctly
    // and then dropped.
    const auto one = [](const std::string& timescale, const std::string& body) {
        return ValuesOf("$timescale " + timescale + " $end $var wire 1 # s $end " +
                        "$var wire 8 % bus $end $var real 64 & r $end $enddefinitions $end " +
                        body);
    };
    // Times come out in whole nanoseconds: 25 units of 100 ps are 2500 ps and give 2, and 3000000
    // units of 1 fs give 3. Changes before the first time mark, as in the $dumpvars case, count as
    // time 0. A one-bit signal may also be written as a vector, so "b1 #" means the same as "1#".
    const struct {
        const char* timescale;
        const char* body;
        std::vector<std::string> values;
    } cases[] = {
        {"1 us", "#0 0# #7 1#", {"0:0", "7000:1"}},
        {"1us", "#3 1#", {"3000:1"}},
        {"10 ns", "#3 1#", {"30:1"}},
        {"100 ps", "#25 1#", {"2:1"}},  // below a nanosecond: cut
        {"1 s", "#2 1#", {"2000000000:1"}},
        {"100 ms", "#2 1#", {"200000000:1"}},
        {"1 fs", "#3000000 1#", {"3:1"}},
        {"1 ns", "#5 x# #6 z# #7 X# #8 Z# #9 0#", {"9:0"}},  // unknown values are no values
        {"1 ns", "#5 b1010 % r3.25 & b1 # B0 #", {"5:1", "5:0"}},
        {"1 ns", "$dumpvars 1# b0 % $end #4 0#", {"0:1", "4:0"}},
        {"1 ns", "#1 $comment anything # at all $end 1#", {"1:1"}},
        {"1 ns", "#1 1# #1 1# #2 1#", {"1:1", "1:1", "2:1"}},  // the same again is given
        {"1 ns", "", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(one(c.timescale, c.body), c.values) << c.timescale << " | " << c.body;
}

TEST(VcdReader, ChoosesOneSignal) {
    // Three one-bit names share two codes: a.D0 and b.alias are both "!", b.D0 is the quotation
    // mark. The label D0 is therefore ambiguous, while either full name is not.
    const std::string two =
        "$scope module a $end $var wire 1 ! D0 $end $upscope $end "
        "$scope module b $end $var wire 1 \" D0 $end $var wire 1 ! alias $end $upscope $end "
        "$var wire 4 # bus $end $enddefinitions $end #0 1! 0\"";
    EXPECT_EQ(ValuesOf(two, "a.D0"), std::vector<std::string>{"0:1"});
    EXPECT_EQ(ValuesOf(two, "b.D0"), std::vector<std::string>{"0:0"});
    EXPECT_EQ(ValuesOf(two, "alias"), std::vector<std::string>{"0:1"});  // the same code as a.D0
    EXPECT_EQ(ValuesOf(two, "D0"),
              std::vector<std::string>{
                  "error: mehrere Signale heißen \"D0\" (a.D0, b.D0): eines mit --signal wählen"});
    // The list names a.D0 and b.D0 but not b.alias, since that is a second name for a code already
    // listed.
    EXPECT_EQ(ValuesOf(two), std::vector<std::string>{"error: mehrere Signale (a.D0, b.D0): eines "
                                                      "mit --signal wählen"});
    // The name exists, but with four bits; the message treats it like a name that is not there.
    EXPECT_EQ(ValuesOf(two, "bus"),
              std::vector<std::string>{"error: kein 1-Bit-Signal heißt \"bus\""});
    EXPECT_EQ(ValuesOf("$var wire 2 ! two $end $enddefinitions $end"),
              std::vector<std::string>{"error: die Aufnahme hat kein 1-Bit-Signal"});
}

// Each fault refused with its line; what came before it stands.
TEST(VcdReader, RefusesBadCapturesWithTheLine) {
    const std::string head = "$timescale 1 ms $end\n$var wire 1 ! s $end\n$var wire 3 ? v $end\n";
    const std::string body = head + "$enddefinitions $end\n#0 1!\n";
    const std::string long_word(300, 'a');
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "Zeile 1: die Datei endet vor $enddefinitions"},
        {head, "Zeile 4: die Datei endet vor $enddefinitions"},
        {"$timescale 3 us $end", "Zeile 1: $timescale \"3us\": erwartet 1, 10 oder 100"},
        {"$timescale 1 xs $end", "Zeile 1: $timescale \"1xs\""},
        {"$timescale 1 us", "Zeile 1: $timescale ohne $end"},
        {"$timescale 1 us $end $timescale 1 us $end", "$timescale steht zweimal"},
        {"$comment no end", "Zeile 1: $comment ohne $end"},
        {"\n\n$date\n\n", "Zeile 3: $date ohne $end"},
        {"$var wire 1 !", "$var ist unvollständig"},
        {"$var wire 0 ! s $end", "die Breite \"0\" ist keine Zahl von 1 bis"},
        {"$var wire x ! s $end", "die Breite \"x\""},
        {"$var wire 1 ! s junk $end", "\"junk\" statt $end"},
        {"$var wire 1 $x s $end", "beginnt mit $"},
        {"$scope module $end", "$scope braucht Art, Name und $end"},
        {"$upscope $end", "$upscope ohne $scope"},
        {"$scope module m $end $var wire 1 ! s $end $enddefinitions $end", "ohne $upscope"},
        {"$enddefinitions $end", "der Kopf nennt kein Signal"},
        {"$var wire 1 ! s $end\n#0 1! $enddefinitions $end", "Zeile 2: \"#0\" gehört nicht"},
        {"$var wire 1 ! " + long_word + " $end", "Zeile 1: ein Wort ist länger als 256 Zeichen"},
        {body + "#5 0!\n#4 1!", "Zeile 7: der Zeitpunkt \"#4\" geht zurück"},
        {body + "#1x", "Zeile 6: der Zeitpunkt \"#1x\" ist keine Zahl"},
        {body + "#-1", "der Zeitpunkt \"#-1\" ist keine Zahl"},
        {body + "#", "der Zeitpunkt \"#\" ist keine Zahl"},
        {body + "#99999999999999999999", "ist keine Zahl"},
        {body + "#18446744073709551615", "der Zeitpunkt \"#18446744073709551615\" ist zu groß"},
        {body + "1%", "Zeile 6: \"1%\": die Kennung \"%\" nennt kein Signal"},
        {body + "1", "\"1\": die Kennung fehlt"},
        {body + "1?", "\"1?\": \"v\" ist kein 1-Bit-Signal"},
        {body + "b12 ?", "\"b12\" ist kein Wert"},
        {body + "b", "\"b\" ist kein Wert"},
        {body + "r1.x ?", "\"r1.x\" ist kein Wert"},
        {body + "b01", "\"b01\": die Kennung fehlt"},
        {body + "b01 %", "die Kennung \"%\" nennt kein Signal"},
        {body + "hello", "\"hello\" ist weder Zeitpunkt noch Wert"},
        {body + "$end", "$end ohne Block"},
        {body + "$dumpvars 0!", "Zeile 6: die Datei endet in einem $dump-Block ohne $end"},
        {body + "$dumpvars $dumpall", "\"$dumpall\" in einem anderen Block"},
        {body + "\x1b[2J", "\"\\x1B[2J\" ist weder"},
    };
    for (const auto& c : cases) {
        const auto values = ValuesOf(c.text);
        // Must stop the test, since back() and front() below need at least one entry.
        ASSERT_FALSE(values.empty()) << c.text;
        // Only a part of the message is compared, so a case may leave out the line number or the
        // end of the text.
        EXPECT_NE(values.back().find(c.error), std::string::npos)
            << c.text << "\ngave: " << values.back();
        // These captures have a good header and the change "#0 1!" before the fault, so that value
        // must still be delivered first. The others fail in the header and have only the error.
        if (c.text.starts_with(body)) {
            EXPECT_EQ(values.front(), "0:1") << c.text;
        }
    }
}

}  // namespace
}  // namespace driver::capture
