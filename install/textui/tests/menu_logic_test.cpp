/*
 * Checks how a menu list is measured, placed and split into entries, without drawing anything. A
 * list is one string in which a line feed ends each item. place_menu turns it into a verdict
 * (placed, empty or unfit) and, when placed, a geometry with the number of visible rows;
 * list_entry fetches the text of one item by its number, counted from 1.
 */
#include <string>

#include <gtest/gtest.h>

#include "textui/menu_logic.h"

namespace textui {
namespace {

// The last item gets its line feed too, as text without one is not counted as an item.
std::string items_of_width(int count, int width) {
    std::string list;
    for (int i = 0; i < count; ++i)
        list += std::string(static_cast<std::size_t>(width), 'x') + '\n';
    return list;
}

// The geometry defaults to zero so that the empty and unfit cases can leave it out.
struct placement_case {
    const char* what;
    int column, row;
    std::string items;
    menu_placement placement;
    int left = 0, top = 0, right = 0, bottom = 0, visible = 0;
};

TEST(MenuPlacement, MeasuresAndPlacesTheBox) {
    using enum menu_placement;
    // The box is 4 columns wider than the longest item: 26 characters give 30 columns, centred at
    // 26 to 55. Its bottom stays at row 24 or above, so the top row limits the visible items: row
    // 2 leaves 21, row 22 leaves 1 and row 23 none. Longer lists scroll instead of being refused.
    const placement_case cases[] = {
        {"installer menu", 0, 3, " Standardinstallation\n Individuelle Installation\n", placed, 26,
         3, 55, 6, 2},
        {"port list", 0, 2, "COM1:\nCOM2:\n", placed, 37, 2, 45, 5, 2},
        {"30 items at row 0 scroll in 21 rows", 0, 0, items_of_width(30, 7), placed, 36, 2, 46, 24,
         21},
        {"one item centred", 0, 0, "abc\n", placed, 38, 12, 44, 14, 1},
        {"21 items just fit", 0, 0, items_of_width(21, 4), placed, 37, 2, 44, 24, 21},
        {"22 items start at row 2", 0, 0, items_of_width(22, 4), placed, 37, 2, 44, 24, 21},
        {"row 22 leaves one item row", 0, 22, items_of_width(5, 4), placed, 37, 22, 44, 24, 1},
        {"row 1 is raised below the title", 0, 1, "ab\n", placed, 38, 2, 43, 4, 1},
        {"given column kept", 5, 4, "ab\n", placed, 5, 4, 10, 6, 1},
        {"column past the edge centres", 60, 3, items_of_width(2, 26), placed, 26, 3, 55, 6, 2},
        {"column left of the screen centres", -4, 3, "ab\n", placed, 38, 3, 43, 5, 1},
        {"76 characters fill the screen", 0, 5, items_of_width(1, 76), placed, 1, 5, 80, 7, 1},
        {"text after the last LF is no item", 0, 3, "ab\nlonger trailing text", placed, 38, 3, 43,
         5, 1},
        {"a zero byte ends the list", 0, 3, std::string("ab\n\0longer item\n", 16), placed, 38, 3,
         43, 5, 1},
        {"300 items", 0, 0, items_of_width(300, 3), placed, 38, 2, 44, 24, 21},
        {"no LF", 0, 0, "no line feed", empty},
        {"nothing", 0, 0, "", empty},
        {"only empty items", 0, 0, "\n\n\n", empty},
        {"77 characters", 0, 5, items_of_width(1, 77), unfit},
        // a length that an 8-bit width would have taken for 44
        {"300 characters", 0, 5, items_of_width(1, 300), unfit},
        {"row 23 leaves no item row", 0, 23, items_of_width(2, 4), unfit},
    };
    for (const placement_case& c : cases) {
        SCOPED_TRACE(c.what);
        const menu_layout layout = place_menu(c.column, c.row, c.items);
        ASSERT_EQ(layout.placement, c.placement);
        // The geometry has a meaning here just for a placed menu.
        if (c.placement != placed) continue;
        const menu_geometry& g = layout.geometry;
        EXPECT_EQ(g.left, c.left);
        EXPECT_EQ(g.top, c.top);
        EXPECT_EQ(g.right, c.right);
        EXPECT_EQ(g.bottom, c.bottom);
        EXPECT_EQ(g.visible, c.visible);
    }
}

TEST(MenuPlacement, FindsEntriesBetweenLineFeeds) {
    const std::string list("one\n\nthree\ntail", 15);
    EXPECT_EQ(list_entry(list, 1), "one");
    // An empty entry between two line feeds is still an entry, distinct from the nullopt of a
    // number that has none.
    EXPECT_EQ(list_entry(list, 2), "");
    EXPECT_EQ(list_entry(list, 3), "three");
    EXPECT_EQ(list_entry(list, 4), std::nullopt);  // no LF after it
    EXPECT_EQ(list_entry(list, 0), std::nullopt);
}

}  // namespace
}  // namespace textui
