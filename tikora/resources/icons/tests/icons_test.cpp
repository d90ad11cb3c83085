/*
 * Checks the icons both as Qt resource images and as GDI bitmaps. The parameterized test takes an
 * icon and a colour count, examines the image at its path, then loads and deletes the bitmap with
 * the GDI counts compared. A second test covers lookup by name, including names that must find
 * nothing.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QSet>
#include <ostream>

#include "framework/icons.h"
#include "framework/testing/host_view.h"

namespace fw {
namespace {

using fw::testing::IconOf;
using fw::testing::IconResourcePath;

struct IconCase {
    const char* name;
    int colours;
};
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name << "/" << c.colours;
}

class Icon : public ::testing::TestWithParam<IconCase> {};

// Each form is 32 x 32 and keeps to its colour budget (plus transparency).
TEST_P(Icon, IsA32By32PictureWithinItsColours) {
    const IconCase c = GetParam();
    const QString path = IconResourcePath(c.name, c.colours);
    ASSERT_FALSE(path.isEmpty());
    const QImage image(path);
    ASSERT_FALSE(image.isNull()) << path.toStdString();
    EXPECT_EQ(image.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner shows the desktop";
    // Only fully opaque pixels count, so transparent ones use up none of the budget.
    QSet<QRgb> colours;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (qAlpha(image.pixel(x, y)) == 255) colours.insert(image.pixel(x, y));
    EXPECT_GE(colours.size(), 3);
    EXPECT_LE(colours.size(), c.colours);

    // Taken before the load, so the last comparison shows that deleting the bitmap gives back all
    // that the load took.
    const GdiCounts start = LiveGdiCounts();
    HBITMAP bitmap = LoadIconBitmap(c.name, c.colours);
    ASSERT_NE(bitmap, nullptr);
    BITMAP size;
    GetObject(bitmap, size);
    EXPECT_EQ(size.bmWidth, 32);
    EXPECT_EQ(size.bmHeight, 32);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_EQ(LiveGdiCounts(), start);
}

INSTANTIATE_TEST_SUITE_P(Forms, Icon,
                         ::testing::Values(IconCase{"UHRICON", 16}, IconCase{"ICON_1", 16},
                                           IconCase{"ICON_2", 16}, IconCase{"ICON_2", 256}),
                         [](const auto& info) {
                             // gtest wants unique names of letters, digits and underscores; ICON_2
                             // runs twice, and the count keeps ICON_2_16 and ICON_2_256 apart.
                             return std::string(info.param.name) + "_" +
                                    std::to_string(info.param.colours);
                         });

TEST(IconLookup, NamesAreMatchedInAnyCaseAndUnknownOnesGiveNothing) {
    EXPECT_EQ(IconResourcePath("uhricon"), QStringLiteral(":/icons/uhricon.png"));
    EXPECT_EQ(IconResourcePath("Icon_2", 256), QStringLiteral(":/icons/icon_2_256.png"));
    // UHRICON has no 256-colour form, so the request falls back to its one path.
    EXPECT_EQ(IconResourcePath("UHRICON", 256), QStringLiteral(":/icons/uhricon.png"));
    EXPECT_FALSE(IconOf("uhricon").isNull());
    EXPECT_TRUE(IconResourcePath("UHRICONX").isEmpty());
    EXPECT_TRUE(IconOf("").isNull());
    EXPECT_EQ(LoadIconBitmap("ICON_3"), nullptr);
}

}  // namespace
}  // namespace fw
