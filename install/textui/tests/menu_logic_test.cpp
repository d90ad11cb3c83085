/*
 * Checks how a list of items, each ended by a line feed, becomes a menu box, and how one entry is
 * found in such a list. place_menu answers with placed, empty or unfit, and its geometry is
 * compared only for placed. Nothing here draws or reads keys, so each case is plain input and
 * expected numbers.
 */
#include <string>

#include <gtest/gtest.h>

#include "textui/layout.h"
#include "textui/menu_logic.h"

namespace textui {
namespace {

// Every item gets its line feed, the last one too, because text without one after it does not
// count as an item.
std::string items_of_width(int count, int width) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(static_cast<std::size_t>(width), 'x') + '\n';
    return list;
}

// The defaults let a case name only what it is about: column 0 and row 0 ask for centring, and box
// and visible go unread unless the menu is placed.
struct placement_case {
    const char* what;
    int column = 0, row = 0;
    std::string items;
    menu_placement placement = menu_placement::empty;
    box_rect box{};
    int visible = 0;
};

TEST(MenuPlacement, MeasuresAndPlacesTheBox) {
    using enum menu_placement;
    // The box is 4 columns wider than the widest item and 2 rows taller than the visible ones: 26
    // characters give columns 26 to 55. Too many items do not make a menu unfit, they only limit
    // visible: 30 items show 21, and from row 22 there is room for one. At row 23 none is left, so
    // that is unfit. The list with a zero byte is given its length of 16, since a string made from
    // the bare literal would end at that byte and the case would not reach it.
    const placement_case cases[] = {
        {.what = "installer menu",
         .row = 3,
         .items = " Standardinstallation\n Individuelle Installation\n",
         .placement = placed,
         .box = {26, 3, 55, 6},
         .visible = 2},
        {.what = "port list",
         .row = 2,
         .items = "COM1:\nCOM2:\n",
         .placement = placed,
         .box = {37, 2, 45, 5},
         .visible = 2},
        {.what = "30 items at row 0 scroll in 21 rows",
         .items = items_of_width(30, 7),
         .placement = placed,
         .box = {36, 2, 46, 24},
         .visible = 21},
        {.what = "one item centred",
         .items = "abc\n",
         .placement = placed,
         .box = {38, 12, 44, 14},
         .visible = 1},
        {.what = "21 items just fit",
         .items = items_of_width(21, 4),
         .placement = placed,
         .box = {37, 2, 44, 24},
         .visible = 21},
        {.what = "22 items start at row 2",
         .items = items_of_width(22, 4),
         .placement = placed,
         .box = {37, 2, 44, 24},
         .visible = 21},
        {.what = "row 22 leaves one item row",
         .row = 22,
         .items = items_of_width(5, 4),
         .placement = placed,
         .box = {37, 22, 44, 24},
         .visible = 1},
        {.what = "row 1 is raised below the title",
         .row = 1,
         .items = "ab\n",
         .placement = placed,
         .box = {38, 2, 43, 4},
         .visible = 1},
        {.what = "given column kept",
         .column = 5,
         .row = 4,
         .items = "ab\n",
         .placement = placed,
         .box = {5, 4, 10, 6},
         .visible = 1},
        {.what = "column past the edge centres",
         .column = 60,
         .row = 3,
         .items = items_of_width(2, 26),
         .placement = placed,
         .box = {26, 3, 55, 6},
         .visible = 2},
        {.what = "column left of the screen centres",
         .column = -4,
         .row = 3,
         .items = "ab\n",
         .placement = placed,
         .box = {38, 3, 43, 5},
         .visible = 1},
        {.what = "76 characters fill the screen",
         .row = 5,
         .items = items_of_width(1, 76),
         .placement = placed,
         .box = {1, 5, 80, 7},
         .visible = 1},
        {.what = "text after the last LF is no item",
         .row = 3,
         .items = "ab\nlonger trailing text",
         .placement = placed,
         .box = {38, 3, 43, 5},
         .visible = 1},
        {.what = "a zero byte ends the list",
         .row = 3,
         .items = std::string("ab\n\0longer item\n", 16),
         .placement = placed,
         .box = {38, 3, 43, 5},
         .visible = 1},
        {.what = "300 items",
         .items = items_of_width(300, 3),
         .placement = placed,
         .box = {38, 2, 44, 24},
         .visible = 21},
        {.what = "no LF", .items = "no line feed", .placement = empty},
        {.what = "nothing", .items = "", .placement = empty},
        {.what = "only empty items", .items = "\n\n\n", .placement = empty},
        {.what = "77 characters", .row = 5, .items = items_of_width(1, 77), .placement = unfit},
        // a length that an 8-bit width would have taken for 44
        {.what = "300 characters", .row = 5, .items = items_of_width(1, 300), .placement = unfit},
        {.what = "row 23 leaves no item row",
         .row = 23,
         .items = items_of_width(2, 4),
         .placement = unfit},
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.what);
        const menu_layout layout = place_menu(c.column, c.row, c.items);
        // Stops on a wrong outcome, since a geometry says nothing when the placement itself
        // differs.
        ASSERT_EQ(layout.placement, c.placement);
        if (c.placement != placed) continue;
        const menu_geometry& g = layout.geometry;
        // The extra parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ((box_rect{g.left, g.top, g.right, g.bottom}), c.box);
        EXPECT_EQ(g.visible, c.visible);
    }
}

// Entries are numbered from 1. An empty entry comes back as an empty text, which is different from
// the nullopt for a number that has no entry.
TEST(MenuPlacement, FindsEntriesBetweenLineFeeds) {
    // Holds three entries: one, an empty one between the two line feeds, and three. The tail has
    // no line feed, so asking for entry 4 finds nothing.
    const std::string list("one\n\nthree\ntail", 15);
    EXPECT_EQ(list_entry(list, 1), "one");
    EXPECT_EQ(list_entry(list, 2), "");
    EXPECT_EQ(list_entry(list, 3), "three");
    EXPECT_EQ(list_entry(list, 4), std::nullopt);  // no LF after it
    EXPECT_EQ(list_entry(list, 0), std::nullopt);
}

}  // namespace
}  // namespace textui
