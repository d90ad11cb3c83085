// The receiver test on scripted lines in virtual time: modem lines (which a
// pseudo-terminal does not have) and bytes, opened at every moment.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/host/receiver_test.h"
#include "driver/tests/clean_receiver.h"

namespace driver {
namespace {

using Level = ReceiverSignal::Level;
using testing::At;
using testing::LineEvent;
using testing::ScriptedLine;

// How a receiver shows its marks.
struct Receiver {
    const char* what;
    unsigned line;  // 0: bytes
    bool mark_active;
    unsigned others;  // lines that stay as they are
};

const Receiver kReceivers[] = {
    {"DCD on during a mark", line::kDcd, true, line::kCts | line::kDsr},
    {"DCD off during a mark", line::kDcd, false, 0},
    {"CTS on", line::kCts, true, line::kDsr},
    {"DSR off", line::kDsr, false, line::kDcd},
    {"RI on", line::kRi, true, 0},
    {"bytes", 0, false, 0},
};

std::vector<LineEvent> EventsOf(const Receiver& r, const std::vector<testing::Mark>& marks) {
    return r.line ? testing::OnModemLine(marks, r.line, r.mark_active, r.others)
                  : testing::AsBytes(marks);
}

// The line as it is at `open`: the latest state before, or the idle one.
ScriptedLine OpenedAt(const Receiver& r, const std::vector<LineEvent>& events, int open) {
    if (!r.line) return ScriptedLine(At(open), std::nullopt, events);
    unsigned state = r.others | (r.mark_active ? 0 : r.line);
    for (const auto& e : events)
        if (e.at <= At(open)) state = e.value;
    return ScriptedLine(At(open), state, events);
}

// Opened at any moment, also around the missing mark before a minute, a
// clean receiver answers within 3.5 seconds: with the signal found by the
// driver and with the one the host names.
TEST(ReceiverTest, ACleanReceiverAnswersAtEveryOpening) {
    const auto marks = testing::MarksOf(testing::ThreeTelegrams());
    for (const auto& r : kReceivers) {
        const auto events = EventsOf(r, marks);
        const ReceiverSignal named =
            r.line ? ReceiverSignal{r.line, r.mark_active ? Level::Active : Level::Inactive, false}
                   : ReceiverSignal{0, Level::Either, true};
        for (const ReceiverSignal& signal : {ReceiverSignal{}, named}) {
            std::vector<int> missed;
            // Seconds 55 to 62 of the first minute, and two more in the next.
            for (int open = 55'000; open < 62'000; open += 7) {
                auto line = OpenedAt(r, events, open);
                std::string why;
                if (!ReceiverAnswers(line, signal, why)) missed.push_back(open);
            }
            for (int open = 118'500; open < 120'500; open += 3) {
                auto line = OpenedAt(r, events, open);
                std::string why;
                if (!ReceiverAnswers(line, signal, why)) missed.push_back(open);
            }
            EXPECT_TRUE(missed.empty())
                << r.what << (signal == ReceiverSignal{} ? ", found" : ", named") << ": "
                << missed.size() << " openings missed, the first at " << missed.front() << " ms";
        }
    }
}

// The host's setting is what the test listens to.
TEST(ReceiverTest, TheSettingIsUsed) {
    const auto marks = testing::MarksOf(testing::ThreeTelegrams());
    const Receiver dcd_on{"DCD on", line::kDcd, true, 0};
    const Receiver bytes{"bytes", 0, false, 0};
    const struct {
        const Receiver& receiver;
        ReceiverSignal signal;
        bool answered;
    } cases[] = {
        {dcd_on, {line::kDcd, Level::Either, false}, true},
        {dcd_on, {line::kDcd, Level::Active, false}, true},
        {dcd_on, {line::kDcd, Level::Inactive, false}, false},  // its off phases are long
        {dcd_on, {line::kCts, Level::Either, false}, false},
        {dcd_on, {0, Level::Either, true}, false},
        {bytes, {0, Level::Either, true}, true},
        {bytes, {line::kDcd, Level::Either, false}, false},
    };
    for (const auto& c : cases) {
        auto line = OpenedAt(c.receiver, EventsOf(c.receiver, marks), 10'500);
        std::string why;
        EXPECT_EQ(ReceiverAnswers(line, c.signal, why), c.answered)
            << c.receiver.what << " heard as lines " << c.signal.lines << " level "
            << int(c.signal.level) << " bytes " << c.signal.bytes;
        if (!c.answered) {
            EXPECT_EQ(why, "keine Sekundenmarken innerhalb von 3,5 Sekunden");
            EXPECT_EQ(line.now(), At(10'500 + 3500)) << "waited the whole test time";
        }
    }
}

TEST(ReceiverTest, ALineThatHangsUpEndsTheTest) {
    ScriptedLine line(At(0), 0u, {{At(300), LineEvent::Kind::HangUp, 0}});
    std::string why;
    EXPECT_FALSE(ReceiverAnswers(line, {}, why));
    EXPECT_EQ(why, "das Gerät hat die Verbindung beendet");
    EXPECT_EQ(line.now(), At(300));
}

}  // namespace
}  // namespace driver
