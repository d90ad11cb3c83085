// The bitmap file reader on arbitrary bytes, as the satellite clock meets a
// file named Earth.bmp: the header size is checked first, then the rest is
// read and converted. A picture made is blitted as the clock would, through
// its colour table. Every bitmap made must be released again.

#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "framework/file.h"
#include "framework/gdi/gdi.h"
#include "satellite/dib_reader.h"

// Device contexts carry a default font, and fonts need the application.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

// Whole, shifted past the edges and stretched: every source pixel the blits
// sample is looked up in the picture's own rows.
static void BlitAround(const satellite::DibPicture& picture) {
    fw::HDC screen = fw::CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    fw::HDC source = fw::CreateCompatibleDC(screen);
    fw::HDC target = fw::CreateCompatibleDC(screen);
    fw::HBITMAP canvas = fw::CreateCompatibleBitmap(screen, 24, 24);
    {
        const fw::SelectGuard from(source, picture.Bitmap);
        const fw::SelectGuard onto(target, canvas);
        fw::BitBlt(target, 0, 0, 24, 24, source, 0, 0, fw::SRCCOPY);
        fw::BitBlt(target, -3, 5, 24, 24, source, picture.Width - 20, -2, fw::NOTSRCCOPY);
        fw::StretchBlt(target, 0, 0, 24, 24, source, 0, 0, picture.Width, picture.Height,
                       fw::SRCAND);
    }
    fw::DeleteObject(canvas);
    fw::DeleteDC(target);
    fw::DeleteDC(source);
    fw::DeleteDC(screen);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 18 || data[14] != 40 || data[15] != 0 || data[16] != 0 || data[17] != 0) return 0;
    const fw::GdiCounts before = fw::LiveGdiCounts();
    const auto file = fw::MemoryFile(std::vector<std::uint8_t>(data, data + size));
    const satellite::DibPicture picture = satellite::ReadDibPicture(*file);
    if (picture.Bitmap != nullptr) {
        fw::BITMAP made;
        if (!fw::GetObject(picture.Bitmap, made) || made.bmWidth != picture.Width ||
            made.bmHeight != picture.Height)
            std::abort();
        BlitAround(picture);
        fw::DeleteObject(picture.Bitmap);
    }
    if (!(fw::LiveGdiCounts() == before)) std::abort();
    return 0;
}
