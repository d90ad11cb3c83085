/*
 * Checks the refusal text against fixed examples, then against the keeper's own verdict, so that
 * the marks and the acceptance of an entry cannot drift apart.
 */
#include "stopwatch/entry_error.h"

#include <gtest/gtest.h>

#include "stopwatch/time_keeper.h"

namespace {

using namespace stopwatch;

TEST(EntryErrorTextTest, MarksEveryFailingCharacter) {
    struct Case {
        char entry[7];
        const char* text;
    };
    const Case cases[] = {
        {"2460", "2e:e0:ee Fehler!"},   {"", "ee:ee:ee Fehler!"},
        {"0", "0e:ee:ee Fehler!"},      {"246099", "2e:e0:e9 Fehler!"},
        {"196059", "19:e0:59 Fehler!"}, {"3x5a6b", "ee:5e:ee Fehler!"},
        {"39", "e9:ee:ee Fehler!"},  // only a first "2" narrows the hours units
        {"123456", "12:34:56 Fehler!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        EXPECT_EQ(EntryErrorText(c.entry), c.text);
        // Eight characters of HH:MM:SS and eight of " Fehler!".
        EXPECT_EQ(EntryErrorText(c.entry).size(), 16u);
    }
}

// Whatever the text marks, the keeper refuses, and the other way round.
TEST(EntryErrorTextTest, AgreesWithTheKeeper) {
    const char* entries[] = {"2460", "235959", "240000", "126000", "12a000", "29", "093000"};
    for (const char* e : entries) {
        SCOPED_TRACE(e);
        char entry[7] = {};
        // Pads short entries with zeros, because EntryErrorText reads six characters whatever the
        // length.
        for (int i = 0; i < 6 && e[i] != '\0'; ++i) entry[i] = e[i];
        TTimeKeeper k;
        const bool accepted = k.ParseEntry(entry);
        // Searches only the time part, since "Fehler" itself contains an "e".
        EXPECT_EQ(EntryErrorText(entry).substr(0, 8).find('e') == std::string::npos, accepted);
    }
}

}  // namespace
