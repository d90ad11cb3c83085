/*
 * Runs the satellite clock in real windows and compares what they show, pixel by pixel, with a
 * generated picture. The fixture moves into a scratch folder, installs a scripted time and records
 * message boxes; a test then writes its picture file, opens a clock and steps it by hand. A step
 * draws at the angle the step before it computed, so a test sets the time first and steps twice to
 * see the satellite at that time's place. Counts of GDI objects and open files, taken before and
 * after, show that nothing is left behind.
 */
#include "satellite/satellite_clock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/cursor.h"
#include "framework/testing/test_hooks.h"
#include "framework/time_of_day.h"
#include "satellite/picture_file.h"
#include "satellite/tests/dib_file.h"
#include "support/scratch_folder.h"

namespace satellite {
namespace {

namespace fs = std::filesystem;
using testing::Bytes;
using testing::DibFile;
using testing::DibFileParts;

constexpr fw::COLORREF kBlack = fw::RGB(0, 0, 0);
constexpr fw::COLORREF kLight = fw::RGB(100, 100, 100);
constexpr fw::COLORREF kDark = fw::RGB(60, 60, 60);

// The test picture: a chequerboard of 10-pixel squares in two greys that no
// part of the satellite has.
fw::COLORREF PictureAt(int x, int y) {
    // Squares alternate along both axes: (0, 0) sums to 0 and is dark, (10, 0) sums to 1 and is
    // light.
    return (x / 10 + y / 10) % 2 == 0 ? kDark : kLight;
}

fw::COLORREF Inverted(fw::COLORREF c) {
    return fw::RGB(255 - fw::GetRValue(c), 255 - fw::GetGValue(c), 255 - fw::GetBValue(c));
}

// Builds the file whose pixels PictureAt describes, one byte a pixel. The bytes index the table,
// whose entry 0 is kDark (0x3C is 60) and entry 1 is kLight (0x64 is 100), so table and constants
// must change together.
Bytes Chequerboard(int width, int height) {
    DibFileParts parts{.Width = width, .Height = height, .Table = {0x3C3C3C, 0x646464}};
    // Bitmap rows are padded to a multiple of four bytes: a width of 10 gives 13 / 4 * 4 = 12.
    const std::size_t row_bytes = (static_cast<std::size_t>(width) + 3) / 4 * 4;
    parts.Rows.assign(row_bytes * static_cast<std::size_t>(height), 0);
    for (int row = 0; row < height; ++row) {
        const int y = height - 1 - row;  // bottom row first
        for (int x = 0; x < width; ++x)
            parts.Rows[row * row_bytes + x] = PictureAt(x, y) == kLight ? 1 : 0;
    }
    return DibFile(parts);
}

// Counts the program's open files.
int OpenFiles() {
    // The iterator's own descriptor is counted as well, so the number is only good for comparing
    // with another call.
    return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), {}));
}

// The pixels that differ from the background lie in the sprite's square at
// `corner` and nearly span its width (the solar panels reach almost across).
void ExpectSatelliteIn(const fw::RECT& differences, Corner corner, int size) {
    // Without this check a satellite that was never drawn would be reported only through odd
    // edges.
    EXPECT_FALSE(differences.Empty());
    EXPECT_GE(differences.left, corner.X);
    EXPECT_GE(differences.top, corner.Y);
    // The right and bottom edges are exclusive, so a sprite at x = 540 of size 45 may reach 585.
    EXPECT_LE(differences.right, corner.X + size);
    EXPECT_LE(differences.bottom, corner.Y + size);
    // Integer division rounds the limit down: 40 for size 45, 76 for size 85.
    EXPECT_GE(differences.right - differences.left, size * 9 / 10);
}

// Steps only when a test asks, so the timer cannot move the satellite in the
// middle of a check; it still counts what the timer asked for.
class SatelliteProbe : public TSatelliteClock {
  public:
    using TSatelliteClock::TSatelliteClock;
    // Replaces the real step for virtual calls, which is how the timer's requests end up here.
    void AnimationStep() override { ++TimerSteps; }
    // The qualified name bypasses the override above and runs the real step.
    void Step() { TSatelliteClock::AnimationStep(); }
    int TimerSteps = 0;
};

class SatelliteClockTest : public ::testing::Test {
  protected:
    // Picture files are named without a folder, so the current directory decides which Earth.bmp a
    // clock finds.
    void SetUp() override {
        previous_dir = fs::current_path();
        fs::current_path(scratch.Path());
        fw::InstallHostClock(&time);
    }
    void TearDown() override {
        fs::current_path(previous_dir);
        // The installed clock is a member of the fixture and must be taken out before it is
        // destroyed. The colour count is put back too, since one test sets it to 2.
        fw::InstallHostClock(nullptr);
        fw::SetDisplayNumColors(0);
    }

    static void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream(name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    // A clock as the menu command opens it, then given a client area of
    // width x height and painted.
    SatelliteProbe* Open(int width = 640, int height = 480) {
        // The tests never delete this pointer; they end a clock through its window.
        auto* clock = new SatelliteProbe(nullptr, nullptr);
        EXPECT_EQ(app.MakeWindow(clock), clock);
        fw::testing::ProcessEvents();
        // Replaces the size the maximised window got from the screen, so the worked coordinates
        // hold on any display. The width goes in the low word and the height in the high word.
        clock->SendMessage(
            fw::WM_SIZE, fw::SIZE_MAXIMIZED,
            fw::MakeLong(static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)));
        fw::testing::ProcessEvents();
        return clock;
    }

    // Where the window does not show `expected(x, y)`, as a bounding box.
    template <class Expected>
    static fw::RECT Differences(TSatelliteClock& clock, Expected expected) {
        fw::Surface& s = clock.ClientSurface();
        // Starts inside out, with left and top at the far edges and right and bottom at 0. If no
        // pixel differs it stays that way, and the tests read it as empty.
        fw::RECT box{s.Width(), s.Height(), 0, 0};
        for (int y = 0; y < s.Height(); ++y)
            for (int x = 0; x < s.Width(); ++x)
                if (s.Pixel(x, y) != expected(x, y)) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    // One past the pixel: a single difference at x = 5 gives left 5 and right 6.
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

    // Members are destroyed in reverse order, so the application goes first, while the message
    // script, the time and the folder still exist.
    const test_support::ScratchFolder scratch{"satellite-clock-test"};
    fs::path previous_dir;
    fw::ScriptedClock time{{10, 0, 0, 0}};
    fw::testing::MessageBoxScript boxes;
    fw::Application app{"UHR"};
};

TEST_F(SatelliteClockTest, OpensAsAMaximisedPopupWithItsPictureBitmapsAndTimer) {
    Write("Earth.bmp", Chequerboard(640, 480));
    // Made without Open(), whose size message would hide the size that maximising gives.
    auto* clock = new SatelliteProbe(nullptr, nullptr);
    ASSERT_EQ(app.MakeWindow(clock), clock);
    // Its own timer, nobody ticks it.
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] { return clock->TimerSteps > 0; }));

    EXPECT_EQ(clock->Attr.Style, fw::WS_POPUP | fw::WS_VISIBLE | fw::WS_MAXIMIZE);
    EXPECT_STREQ(clock->GetClassName(), "NoIconWindow");
    EXPECT_EQ(clock->GetTitle(), "");
    EXPECT_EQ(clock->Parent(), nullptr);
    EXPECT_STREQ(clock->PictureFileName, "Earth.bmp");
    EXPECT_NE(clock->Picture, nullptr);
    EXPECT_EQ(clock->PictureWidth, 640);
    EXPECT_EQ(clock->PictureHeight, 480);
    EXPECT_NE(clock->Sprite, nullptr);
    EXPECT_NE(clock->SpriteMask, nullptr);
    fw::BITMAP work;
    // The work bitmap has the sprite's full 90 by 90 square, whatever size the satellite is drawn
    // at.
    ASSERT_TRUE(fw::GetObject(clock->WorkBitmap, work));
    EXPECT_EQ(work.bmWidth, 90);
    EXPECT_EQ(work.bmHeight, 90);
    EXPECT_EQ(clock->RasterOp, fw::SRCCOPY);
    // It covers the screen, and its size reached it.
    fw::HDC display = fw::CreateDC("Display", nullptr, nullptr, nullptr);
    EXPECT_EQ(clock->ClientWidth, fw::GetDeviceCaps(display, fw::HORZRES));
    EXPECT_EQ(clock->ClientHeight, fw::GetDeviceCaps(display, fw::VERTRES));
    fw::DeleteDC(display);
    EXPECT_EQ(clock->CenterX, clock->ClientWidth / 2);
    EXPECT_EQ(clock->CenterY, clock->ClientHeight / 2);
    EXPECT_TRUE(boxes.Shown().empty());
}

TEST_F(SatelliteClockTest, PaintsThePictureAtTheTopLeftAndLeavesTheRestBlack) {
    Write("Earth.bmp", Chequerboard(200, 100));
    SatelliteProbe* clock = Open();
    // The picture is smaller than the client area, so the check covers both the picture and the
    // black beyond it.
    const fw::RECT off = Differences(
        *clock, [](int x, int y) { return x < 200 && y < 100 ? PictureAt(x, y) : kBlack; });
    EXPECT_TRUE(off.Empty());
}

// The worked values for 640 x 480: the first step computes the angle, the
// second places the sprite there at its size.
TEST_F(SatelliteClockTest, WorkedValuesOf640By480) {
    Write("Earth.bmp", Chequerboard(640, 480));
    const struct {
        std::uint16_t second;
        std::int16_t angle;
        Corner corner;
        int size;
    } cases[] = {
        {.second = 0, .angle = 270, .corner = {270, 20}, .size = 45},
        {.second = 15, .angle = 0, .corner = {540, 200}, .size = 15},
        {.second = 30, .angle = 90, .corner = {270, 380}, .size = 45},
        {.second = 45, .angle = 180, .corner = {0, 200}, .size = 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        // The time must be set before the first step, which turns it into the angle the second
        // step uses.
        time.Set({10, 0, c.second, 0});
        // A fresh clock for each case, so that its first step starts from angle 0 again and not
        // from the last case's place.
        SatelliteProbe* clock = Open();
        clock->Step();
        EXPECT_EQ(clock->OrbitAngle, c.angle);
        // Counted between the two steps, so only what the second one creates and fails to release
        // can show.
        const fw::GdiCounts before = fw::LiveGdiCounts();
        clock->Step();
        EXPECT_EQ(fw::LiveGdiCounts(), before);  // a step releases what it made
        EXPECT_EQ((Corner{clock->NewX, clock->NewY}), c.corner);
        // The satellite shows only there, at its size: everywhere else, its
        // old place included, the window shows the picture.
        ExpectSatelliteIn(Differences(*clock, PictureAt), c.corner, c.size);
        clock->ShutDownWindow();
        fw::testing::ProcessEvents();
    }
}

TEST_F(SatelliteClockTest, FirstStepPutsTheSatelliteAtAngle0AndRefreshesFromTheTopLeft) {
    Write("Earth.bmp", Chequerboard(640, 480));
    time.Set({10, 0, 30, 0});  // angle 90: size 45
    SatelliteProbe* clock = Open();
    const fw::COLORREF kWhite = fw::RGB(255, 255, 255);
    // White occurs neither in the picture nor in the black around it, so whatever stays white was
    // not repainted by the step.
    clock->ClientSurface().Fill(kWhite);
    clock->Step();
    EXPECT_EQ((Corner{clock->NewX, clock->NewY}), (Corner{320 + 220, 240 - 40}));
    // Refreshed: (0, 0) to the sprite's far corner, 630 x 290.
    const fw::RECT off = Differences(*clock, [](int x, int y) {
        return x < 630 && y < 290 ? PictureAt(x, y) : fw::RGB(255, 255, 255);
    });
    // The place still belongs to angle 0, but the size is already that of the new angle 90: 45,
    // not the 15 of angle 0.
    ExpectSatelliteIn(off, {540, 200}, 45);
}

TEST_F(SatelliteClockTest, SpriteIsTransparentAroundTheSatellite) {
    Write("Earth.bmp", Chequerboard(640, 480));
    time.Set({10, 0, 45, 0});  // size 85 at (0, 200)
    SatelliteProbe* clock = Open();
    clock->Step();
    clock->Step();
    fw::Surface& s = clock->ClientSurface();
    int picture = 0, satellite = 0;
    // Sorts each pixel of the 85 by 85 square by whether the picture shows through. Both counts
    // must pass 85 * 85 / 4 = 1806, so neither a solid square nor a nearly empty one is accepted.
    for (int y = 200; y < 285; ++y)
        for (int x = 0; x < 85; ++x) (s.Pixel(x, y) == PictureAt(x, y) ? picture : satellite)++;
    EXPECT_GT(picture, 85 * 85 / 4);
    EXPECT_GT(satellite, 85 * 85 / 4);
    EXPECT_EQ(s.Pixel(1, 201), PictureAt(1, 201));    // a corner of the square
    // The middle of the square: 85 / 2 = 42 from its corner (0, 200).
    EXPECT_NE(s.Pixel(42, 242), PictureAt(42, 242));  // the body in the middle
}

TEST_F(SatelliteClockTest, TwoColourDisplayShowsThePictureInvertedAndBlackBeyondIt) {
    // Set before the clock is opened, because the raster operation is already expected to be
    // chosen right after Open().
    fw::SetDisplayNumColors(2);
    Write("Earth.bmp", Chequerboard(200, 100));
    SatelliteProbe* clock = Open();
    EXPECT_EQ(clock->RasterOp, fw::NOTSRCCOPY);
    // Only the picture is inverted, its greys 60 and 100 becoming 195 and 155; the area beyond it
    // stays black and does not turn white.
    const auto inverted_picture = [](int x, int y) {
        return x < 200 && y < 100 ? Inverted(PictureAt(x, y)) : kBlack;
    };
    EXPECT_TRUE(Differences(*clock, inverted_picture).Empty());
    // The steps show the same inverted picture around the satellite.
    time.Set({10, 0, 52, 0});
    clock->Step();
    clock->Step();
    // Place and size are taken from the clock itself, as this test is about the colours. Second 52
    // gives angle 312 - 90 = 222.
    ExpectSatelliteIn(Differences(*clock, inverted_picture), {clock->NewX, clock->NewY},
                      SpriteSizeAt(clock->OrbitAngle));
}

TEST_F(SatelliteClockTest, WithoutEarthBmpItSaysSoAndRunsOnBlack) {
    SatelliteProbe* clock = Open();
    // Stops the test on failure, since the lines below index the first box.
    ASSERT_EQ(boxes.Shown().size(), 1u);
    EXPECT_EQ(boxes.Shown()[0].Text, "Bitmap Datei kann nicht geöffnet werden");
    EXPECT_EQ(boxes.Shown()[0].Caption, "Bitmap Uhr");
    EXPECT_EQ(boxes.Shown()[0].Style, fw::MB_OK);
    EXPECT_EQ(boxes.Shown()[0].Owner, nullptr);  // its window did not exist yet
    EXPECT_EQ(clock->Picture, nullptr);
    const auto black = [](int, int) { return kBlack; };
    EXPECT_TRUE(Differences(*clock, black).Empty());
    time.Set({10, 0, 45, 0});
    clock->Step();
    clock->Step();
    ExpectSatelliteIn(Differences(*clock, black), {0, 200}, 85);
}

TEST_F(SatelliteClockTest, FindsEarthBmpInAnyCase) {
    // The name differs from Earth.bmp only in case, which matters on a file system that tells
    // cases apart.
    Write("EARTH.BMP", Chequerboard(64, 48));
    SatelliteProbe* clock = Open();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(clock->PictureWidth, 64);
}

TEST_F(SatelliteClockTest, RightButtonEndsItAtOnceAndReleasesEveryBitmap) {
    Write("Earth.bmp", Chequerboard(640, 480));
    // Taken before a clock exists, so the last comparison covers everything both clocks made.
    const fw::GdiCounts before = fw::LiveGdiCounts();
    SatelliteProbe* clock = Open();
    clock->Step();
    clock->Step();
    SatelliteProbe* other = Open();
    clock->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    // Checked before events are processed: the window must be gone when the message returns.
    EXPECT_FALSE(clock->IsWindow());
    fw::testing::ProcessEvents();
    // Cleared so that only timer steps after the first clock's end count.
    other->TimerSteps = 0;
    // The other one goes on.
    EXPECT_TRUE(fw::testing::ProcessEventsUntil([&] { return other->TimerSteps > 0; }));
    other->SendMessage(fw::WM_RBUTTONDOWN, 2, 0);
    fw::testing::ProcessEvents();
    EXPECT_EQ(fw::LiveGdiCounts(), before);
}

TEST_F(SatelliteClockTest, RefusedPictureFilesSayWhyAndKeepThePreviousPicture) {
    Write("Earth.bmp", Chequerboard(640, 480));
    SatelliteProbe* clock = Open();
    const Bytes good = Chequerboard(20, 10);
    // A header size of 12 marks the older OS/2 bitmap layout.
    Write("os2.bmp", DibFile({.Width = 2, .Height = 2, .HeaderSize = 12, .Rows = Bytes(8, 0)}));
    // Sixteen bytes hold the 14-byte file header and just two bytes of the info header.
    Write("tiny.bmp", Bytes(good.begin(), good.begin() + 16));
    Write("24bit.bmp", DibFile({.Width = 1, .Height = 1, .Bits = 24, .Rows = {1, 2, 3, 0}}));
    // The headers are whole and only the last pixel byte is missing, so the failure comes later
    // than with the tiny file and has the other message.
    Write("short.bmp", Bytes(good.begin(), good.end() - 1));
    Write("rle.bmp", DibFile({.Width = 2, .Height = 2, .Compression = 1, .Rows = {0, 0, 0, 1}}));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.bmp", kCannotOpen}, {"os2.bmp", kNotWindows30},   {"tiny.bmp", kNotWindows30},
        {"24bit.bmp", kCannotCreate}, {"short.bmp", kCannotCreate}, {"rle.bmp", kCannotCreate},
    };
    // These are the state with one good picture loaded; every refused file must leave it exactly
    // so.
    const fw::HBITMAP picture = clock->Picture;
    const fw::GdiCounts bitmaps = fw::LiveGdiCounts();
    const int files = OpenFiles();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The boxes pile up over the loop, so each case checks for one more than before.
        const std::size_t shown = boxes.Shown().size();
        EXPECT_FALSE(LoadPictureFile(*clock, c.file));
        ASSERT_EQ(boxes.Shown().size(), shown + 1);
        EXPECT_EQ(boxes.Shown().back().Text, c.message);
        EXPECT_EQ(boxes.Shown().back().Caption, "Bitmap Uhr");
        EXPECT_EQ(boxes.Shown().back().Owner, clock);
        // The same handle, not just an equal size: the old picture must not be freed before the
        // new file has proved usable.
        EXPECT_EQ(clock->Picture, picture);
        EXPECT_EQ(clock->PictureWidth, 640);
        EXPECT_EQ(fw::LiveGdiCounts(), bitmaps);
        EXPECT_EQ(OpenFiles(), files);               // closed again
        // SetCursor returns the cursor that was set before, so null means the load left none
        // behind.
        EXPECT_EQ(fw::SetCursor(nullptr), nullptr);  // the wait cursor is gone
    }
    Write("small.bmp", good);
    EXPECT_TRUE(LoadPictureFile(*clock, "small.bmp"));
    EXPECT_EQ(clock->PictureWidth, 20);
    EXPECT_EQ(clock->PictureHeight, 10);
    // One bitmap came and one went, so the counts equal those taken with the first picture.
    EXPECT_EQ(fw::LiveGdiCounts(), bitmaps);  // the old picture went
    EXPECT_EQ(OpenFiles(), files);
}

}  // namespace
}  // namespace satellite
