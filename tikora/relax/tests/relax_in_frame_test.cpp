// The relax window as the frame opens, ticks, minimises and restores it.
#include "relax/relax_window.h"
#include "shell/tests/frame_fixture.h"

namespace {

using relax::TRelaxWindow;

// Opens the window through the menu command, as a user would. The pointer stays null unless the
// frame has exactly one child and it is a TRelaxWindow, so each test asserts it before use.
class RelaxInFrameTest : public tikora::testing::FrameFixture {
  protected:
    RelaxInFrameTest() {
        EXPECT_TRUE(Choose(tikora::CM_RELAX));
        if (frame->MDIChildren().size() == 1)
            relax = dynamic_cast<TRelaxWindow*>(frame->MDIChildren()[0]);
    }
    void Show(int cmd) {
        relax->Show(cmd);
        // Events are processed before returning, so the tests look at the figures after the change
        // of state.
        fw::testing::ProcessEvents();
    }

    TRelaxWindow* relax = nullptr;
};

TEST_F(RelaxInFrameTest, MenuCommandOpensAWindowThatTheFrameTicks) {
    ASSERT_NE(relax, nullptr);
    EXPECT_EQ(relax->GetTitle(), "Relax mal !");
    const fw::RECT client = relax->GetClientRect();
    EXPECT_EQ(relax->Mirrored->Width, client.right);
    EXPECT_EQ(relax->Mirrored->Height, client.bottom);
    Ticks(3);
    // Current starts at 1 and moves on once a tick.
    EXPECT_EQ(relax->Mirrored->Current, 4);
}

TEST_F(RelaxInFrameTest, MinimisedWindowAnimatesThePlainFigureInItsSmallForm) {
    ASSERT_NE(relax, nullptr);
    Ticks(10);
    const fw::RECT normal = relax->GetClientRect();
    // Kept to show that neither the ticks while minimised nor the return to the same size move the
    // hidden figure.
    const std::int16_t x1 = relax->Mirrored->X1;
    Show(fw::SW_MINIMIZE);
    ASSERT_TRUE(relax->IsIconic());
    EXPECT_EQ(relax->Figure, relax->Plain.get());
    const fw::RECT small = relax->GetClientRect();
    EXPECT_LT(small.right, normal.right);
    EXPECT_EQ(relax->Plain->Width, small.right);
    EXPECT_EQ(relax->Plain->X1, small.right / 2);  // its first size: from the centre
    Ticks(4);
    EXPECT_EQ(relax->Plain->Current, 5);
    // Ten ticks took it from 1 to 11; the four since went to the plain figure.
    EXPECT_EQ(relax->Mirrored->Current, 11);  // frozen meanwhile
    EXPECT_EQ(relax->Mirrored->X1, x1);
    int lit = 0;
    for (int y = 0; y < small.bottom; ++y)
        for (int x = 0; x < small.right; ++x) lit += relax->ClientSurface().Pixel(x, y) != 0;
    EXPECT_GT(lit, 0);

    // Left click pauses the plain figure only.
    relax->SendMessage(fw::WM_LBUTTONDOWN, 1, 0);
    // The pause flag belongs to the figure, not the window, so the mirrored one runs again once
    // restored.
    EXPECT_TRUE(relax->Plain->Paused);
    EXPECT_FALSE(relax->Mirrored->Paused);
    Ticks(3);
    EXPECT_EQ(relax->Plain->Current, 5);

    Show(fw::SW_RESTORE);
    EXPECT_EQ(relax->Figure, relax->Mirrored.get());
    EXPECT_EQ(relax->GetClientRect(), normal);
    EXPECT_EQ(relax->Mirrored->X1, x1);  // same size again: nothing scaled
    Ticks(2);
    // 11 plus the two ticks since restoring.
    EXPECT_EQ(relax->Mirrored->Current, 13);
    EXPECT_TRUE(relax->Plain->Paused);
}

// A restored window goes on with its mirrored figure scaled to the new size.
TEST_F(RelaxInFrameTest, ResizedWindowScalesItsTrail) {
    ASSERT_NE(relax, nullptr);
    Ticks(5);
    const fw::RECT before = relax->GetClientRect();
    // A copy, because Resize rewrites the records in place.
    const relax::TLineRec first = relax->Mirrored->Line(1);
    frame->TileChildren();  // the one child fills the client area
    fw::testing::ProcessEvents();
    const fw::RECT after = relax->GetClientRect();
    // With an unchanged size the checks below would pass without any scaling.
    ASSERT_NE(after, before);
    // Multiplies before dividing in whole numbers, so it truncates just as the figure does.
    EXPECT_EQ(relax->Mirrored->Line(1).X1, first.X1 * after.right / before.right);
    EXPECT_EQ(relax->Mirrored->Line(1).Y2, first.Y2 * after.bottom / before.bottom);
    EXPECT_EQ(relax->Mirrored->Width, after.right);
}

}  // namespace
