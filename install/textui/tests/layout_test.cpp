/*
 * Checks the arithmetic that measures a text and places its box, without any console. measure_text
 * gives the widest line and the number of line breaks; place_text_box and place_question_box turn
 * these into a box on the 80 by 25 screen, or into nothing when it does not fit. Boxes stay within
 * rows 2 to 24, between the title and the status row. Most cases come in pairs on both sides of a
 * limit.
 */
#include "textui/layout.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace textui {
namespace {

// Breaks stand between lines and not after the last, so lines(3) has 2 breaks and lines(1) none.
std::string lines(int count, int width = 10) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        if (i > 0) text += "\n\r";
        text += std::string(static_cast<std::size_t>(width), 'x');
    }
    return text;
}

TEST(MeasureText, CountsEveryByteButTheLineBreakPair) {
    struct Case {
        std::string text;
        std::size_t width, breaks;
    };
    // Only LF followed by CR is a break, and breaks are counted, not lines: ab, abcd and c give
    // width 4 and 2 breaks. Leading and trailing pairs count as well, as in the waiting text.
    const Case cases[] = {
        {"", 0, 0},          {"\n\r Bitte warten...\n\r", 16, 2}, {"ab\n\rabcd\n\rc", 4, 2},
        {"\a Fehler", 8, 0},  // BEL takes a column
        {"a\nb\rc", 5, 0},    // lone LF and CR are characters
        {"a\r\nb", 4, 0},     // CR LF is not a line break
        {"abc\n\r", 3, 1},
    };
    for (const Case& c : cases) {
        const text_measure m = measure_text(c.text);
        EXPECT_EQ(m.width, c.width) << c.text;
        EXPECT_EQ(m.breaks, c.breaks) << c.text;
    }
}

TEST(PlaceTextBox, FollowsThePlacementRules) {
    struct Case {
        const char* what;
        int column, row;
        std::string text;
        std::optional<box_rect> box;
    };
    // A box is 4 columns wider than its text and 2 rows taller than its lines: 76 columns fill all
    // 80, and 21 lines fill rows 2 to 24. The two directions differ when the given place is too
    // far out. Two lines of 10 at column 68 would end in column 81, so the box is centred; at row
    // 22 they would end in row 25, the status row, and there is no box at all.
    const Case cases[] = {
        {"centred one line", 0, 0, " Verbindung erfolgreich hergestellt!",
         box_rect{21, 12, 60, 14}},
        {"waiting box at row 3", 0, 3, "\n\r Bitte warten...\n\r", box_rect{31, 3, 50, 7}},
        {"21 lines fill the work area", 0, 0, lines(21), box_rect{34, 2, 47, 24}},
        {"22 lines do not fit", 0, 0, lines(22), std::nullopt},
        {"76 columns fit", 0, 0, lines(1, 76), box_rect{1, 12, 80, 14}},
        {"77 columns do not fit", 0, 0, lines(1, 77), std::nullopt},
        {"given place kept", 5, 4, lines(2), box_rect{5, 4, 18, 7}},
        {"column past 80 is centred", 70, 4, lines(2), box_rect{34, 4, 47, 7}},
        {"column 67 reaches column 80", 67, 4, lines(2), box_rect{67, 4, 80, 7}},
        {"column 68 is centred", 68, 4, lines(2), box_rect{34, 4, 47, 7}},
        {"row on the title row is raised", 5, 1, lines(1), box_rect{5, 2, 18, 4}},
        {"negative row is raised", 5, -3, lines(1), box_rect{5, 2, 18, 4}},
        {"negative column is centred", -5, 4, lines(1), box_rect{34, 4, 47, 6}},
        {"given row too low", 5, 22, lines(2), std::nullopt},
        {"given row just fits", 5, 21, lines(2), box_rect{5, 21, 18, 24}},
        {"empty text", 0, 0, "", std::nullopt},
        {"only line breaks", 0, 0, "\n\r\n\r", std::nullopt},
    };
    for (const Case& c : cases) {
        // Compares the optionals themselves, so a case without a box passes only when no box was
        // returned.
        EXPECT_EQ(place_text_box(c.column, c.row, measure_text(c.text)), c.box) << c.what;
    }
}

TEST(PlaceQuestionBox, CentresWithMinimumWidthAndExtraRows) {
    struct Case {
        const char* what;
        std::string text;
        int min_width, extra_rows;
        std::optional<box_rect> box;
        int width = 0, rows = 0;
    };
    // The second line is the longer one and sets the width of 49 expected below.
    const std::string two_lines =
        " Um wieviele Stunden soll die Systemzeit des\n\r Rechners zur empfangenen Zeit "
        "verschoben werden?";
    // Width is the larger of the text's width and min_width; rows is the number of breaks plus
    // extra_rows. The two-line question has 1 + 2 = 3 rows, and with the frame 5, from 11 to 15.
    // The limit is 21 rows: 20 lines give 19 + 2 = 21 and fit, while with 3 extra rows the same 20
    // lines give 22 and do not.
    const Case cases[] = {
        {.what = "yes/no",
         .text = " Soll auch das Datum aktualisiert werden?",
         .min_width = 13,
         .extra_rows = 2,
         .box = box_rect{19, 11, 63, 14},
         .width = 41,
         .rows = 2},
        {.what = "number",
         .text = " In welchem Sekundenabstand soll die Systemzeit aktualisiert werden?",
         .min_width = 5,
         .extra_rows = 2,
         .box = box_rect{5, 11, 76, 14},
         .width = 68,
         .rows = 2},
        {.what = "two-line number",
         .text = two_lines,
         .min_width = 5,
         .extra_rows = 2,
         .box = box_rect{15, 11, 67, 15},
         .width = 49,
         .rows = 3},
        {.what = "path",
         .text = " Bitte geben Sie das Ziellaufwerk und -pfad ein:",
         .min_width = 40,
         .extra_rows = 3,
         .box = box_rect{15, 11, 66, 15},
         .width = 48,
         .rows = 3},
        {.what = "minimum width wins",
         .text = "ab",
         .min_width = 13,
         .extra_rows = 2,
         .box = box_rect{33, 11, 49, 14},
         .width = 13,
         .rows = 2},
        {.what = "empty question takes the minimum",
         .text = "",
         .min_width = 13,
         .extra_rows = 2,
         .box = box_rect{33, 11, 49, 14},
         .width = 13,
         .rows = 2},
        {.what = "20 lines fit",
         .text = lines(20),
         .min_width = 13,
         .extra_rows = 2,
         .box = box_rect{33, 2, 49, 24},
         .width = 13,
         .rows = 21},
        {.what = "21 lines do not",
         .text = lines(21),
         .min_width = 13,
         .extra_rows = 2,
         .box = std::nullopt},
        {.what = "path with 19 lines fits",
         .text = lines(19),
         .min_width = 40,
         .extra_rows = 3,
         .box = box_rect{19, 2, 62, 24},
         .width = 40,
         .rows = 21},
        {.what = "path with 20 lines does not",
         .text = lines(20),
         .min_width = 40,
         .extra_rows = 3,
         .box = std::nullopt},
        {.what = "76 columns fit",
         .text = lines(1, 76),
         .min_width = 13,
         .extra_rows = 2,
         .box = box_rect{1, 11, 80, 14},
         .width = 76,
         .rows = 2},
        {.what = "77 columns do not",
         .text = lines(1, 77),
         .min_width = 13,
         .extra_rows = 2,
         .box = std::nullopt},
        {.what = "minimum too wide",
         .text = "a",
         .min_width = 77,
         .extra_rows = 2,
         .box = std::nullopt},
        {.what = "no width and no rows",
         .text = "",
         .min_width = 0,
         .extra_rows = 0,
         .box = std::nullopt},
    };
    for (const Case& c : cases) {
        const auto layout = place_question_box(measure_text(c.text), c.min_width, c.extra_rows);
        // Has to be an ASSERT: the lines below dereference both layout and c.box, which is valid
        // only when the two agree.
        ASSERT_EQ(layout.has_value(), c.box.has_value()) << c.what;
        if (!layout) continue;
        EXPECT_EQ(layout->box, *c.box) << c.what;
        EXPECT_EQ(layout->width, c.width) << c.what;
        EXPECT_EQ(layout->rows, c.rows) << c.what;
    }
}

}  // namespace
}  // namespace textui
