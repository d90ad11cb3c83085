// The about box's template as the program registers it.
#include <gtest/gtest.h>

#include "framework/dialog.h"
#include "resources/shell_resources.h"

namespace {

using fw::ControlKind;

TEST(ShellResources, InfoBoxTemplate) {
    tikora::RegisterShellResources();
    const fw::DialogTemplate* t = fw::FindDialogResource("infobox");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ClassName, "bordlg");
    EXPECT_EQ(t->Caption, "Tikora");
    EXPECT_EQ(t->FontName, "System");
    EXPECT_EQ(t->PointSize, 10);
    // Visible, caption bar and sizing border; no system menu.
    EXPECT_EQ(t->Style, fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_CAPTION | fw::WS_THICKFRAME);
    EXPECT_EQ((std::vector<int>{t->X, t->Y, t->Cx, t->Cy}), (std::vector<int>{72, 18, 95, 106}));

    struct Expected {
        ControlKind kind;
        int id;
        const char* text;
        int x, y, cx, cy;
        std::uint32_t style;
    };
    const Expected controls[] = {
        {ControlKind::Icon, -1, "uhricon", 39, 5, 16, 16, 0},
        {ControlKind::Shade, 102, "", 5, 26, 86, 74, fw::BSS_GROUP},
        {ControlKind::CenteredText, 103, "Zeit im Griff", 7, 28, 81, 10, fw::SS_CENTER},
        {ControlKind::PushButton, 1, "&OK", 28, 79, 39, 17, fw::WS_TABSTOP},
    };
    ASSERT_EQ(t->Controls.size(), std::size(controls));
    for (std::size_t i = 0; i < std::size(controls); ++i) {
        const fw::ControlTemplate& c = t->Controls[i];
        const Expected& e = controls[i];
        EXPECT_EQ(c.Kind, e.kind) << i;
        EXPECT_EQ(c.Id, e.id) << i;
        EXPECT_EQ(c.Text, e.text) << i;
        EXPECT_EQ((std::vector<int>{c.X, c.Y, c.Cx, c.Cy}),
                  (std::vector<int>{e.x, e.y, e.cx, e.cy}))
            << i;
        EXPECT_EQ(c.Style, e.style) << i;
    }
}

}  // namespace
