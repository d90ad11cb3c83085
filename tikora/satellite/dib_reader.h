#pragma once
// Reads a Windows 3.0 device-independent bitmap of at most 8 bits per pixel
// from an open file into a bitmap that keeps the file's rows and colour table
// (at 8 bits a quarter of the display format's memory: 16 MB instead of 64 MB
// for 4096 x 4096). No window, no message: the picture file loader
// (picture_file.h) says what went wrong.

#include <cstddef>
#include <cstdint>
#include <span>

#include "framework/file.h"
#include "framework/gdi/gdi.h"
#include "framework/gdi/limits.h"

namespace satellite {

// Pixel data is read in pieces of this size.
inline constexpr std::size_t kPixelPiece = 16384;

// The largest picture read: the most pixels a display bitmap holds (64 Mi,
// 256 MB in the display's format). A larger one could never be shown, so its
// pixel data is neither allocated nor read.
inline constexpr std::uint64_t kMostPicturePixels = fw::kMaxPixels;

struct DibPicture {
    fw::HBITMAP Bitmap = nullptr;  // null: the file was refused
    std::uint16_t Width = 0;
    std::uint16_t Height = 0;
};

// Reads the file's header block (header and colour table) from offset 14 and
// the pixel rows right after it, whatever the file header and the image size
// field say, into the rows of a new bitmap. Refused: more than 8 bits per
// pixel, compression, a picture over kMostPicturePixels, a file shorter than
// its header block and pixel rows, and whatever the display cannot show.
// The caller has checked the header size (40).
DibPicture ReadDibPicture(fw::ReadFile& file);

// Reads block.size() bytes at the file's position into `block`, in pieces of
// kPixelPiece bytes and a shorter last one. False when the file ends first.
bool ReadPixelData(fw::ReadFile& file, std::span<std::uint8_t> block);

}  // namespace satellite
