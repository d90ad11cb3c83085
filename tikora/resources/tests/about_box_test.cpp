// The about box as it shows on the screen: the whole of its icon.
#include <gtest/gtest.h>

#include <QImage>
#include <QLabel>
#include <QWidget>

#include "framework/application.h"
#include "framework/dialog.h"
#include "framework/testing/host_view.h"
#include "framework/testing/test_hooks.h"
#include "resources/shell_resources.h"

namespace {

// The template gives the icon 16 x 16 dialog units, less than its 32 x 32
// pixels: the control takes the icon's size, so no row is cut off.
TEST(AboutBox, ShowsEveryPixelRowOfItsIcon) {
    fw::Application app("UHR");
    tikora::RegisterShellResources();
    auto* box = new fw::Dialog(nullptr, tikora::kInfoBoxName);
    ASSERT_NE(app.MakeWindow(box), nullptr);
    fw::testing::ProcessEvents();
    QWidget* window = fw::testing::OuterWidget(*box);
    ASSERT_NE(window, nullptr);
    const QImage art(fw::testing::IconResourcePath("uhricon"));
    ASSERT_EQ(art.size(), QSize(32, 32));

    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 1);
    const QRect icon = labels[0]->geometry();
    EXPECT_EQ(icon.width(), art.width());
    EXPECT_EQ(icon.height(), art.height());
    const QImage shot = window->grab().toImage();
    for (int y = 0; y < art.height(); ++y) {
        int opaque = 0;
        int shown = 0;
        for (int x = 0; x < art.width(); ++x) {
            if (qAlpha(art.pixel(x, y)) != 255) continue;
            ++opaque;
            shown +=
                (shot.pixel(icon.x() + x, icon.y() + y) & 0xFFFFFF) == (art.pixel(x, y) & 0xFFFFFF);
        }
        EXPECT_EQ(shown, opaque) << "row " << y;
    }
    box->CloseWindow();
}

}  // namespace
