#include "satellite/dib_reader.h"

#include <algorithm>
#include <vector>

namespace satellite {
namespace {

constexpr std::uint64_t kHeaderOffset = 14;
constexpr std::uint64_t kBitCountOffset = 28;
constexpr std::size_t kImageSizeField = 20;  // within the header block

void PutLe32(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

bool ReadExactly(fw::ReadFile& file, std::span<std::uint8_t> into) {
    return file.Read(into) == into.size();
}

}  // namespace

bool ReadPixelData(fw::ReadFile& file, std::span<std::uint8_t> block) {
    for (std::size_t position = 0; position < block.size();) {
        const std::size_t piece = std::min(block.size() - position, kPixelPiece);
        if (!ReadExactly(file, block.subspan(position, piece))) return false;
        position += piece;
    }
    return true;
}

DibPicture ReadDibPicture(fw::ReadFile& file) {
    std::uint8_t bit_count[2];
    file.Seek(kBitCountOffset);
    if (!ReadExactly(file, bit_count)) return {};
    const unsigned bits = bit_count[0] | bit_count[1] << 8;
    if (bits > 8) return {};

    // The 40-byte header and a colour table of 2^bits entries, read as one.
    std::vector<std::uint8_t> header((std::size_t{4} << bits) + fw::kBitmapInfoHeaderSize);
    file.Seek(kHeaderOffset);
    if (!ReadExactly(file, header)) return {};
    fw::BITMAPINFOHEADER info;
    fw::ReadBitmapInfoHeader(header, info);
    if (info.biCompression != fw::BI_RGB) return {};

    const auto width = static_cast<std::uint16_t>(info.biWidth & 0xFFFF);
    const auto height = static_cast<std::uint16_t>(info.biHeight & 0xFFFF);
    // Wide enough, a row's size no longer fits 16 bits: counted in full here.
    const std::uint64_t row_bytes = fw::DibRowBytes(width, static_cast<int>(bits));
    const std::uint64_t image_bytes = row_bytes * height;
    const std::uint64_t left_in_file =
        file.Size() > file.Position() ? file.Size() - file.Position() : 0;
    if (std::uint64_t{width} * height > kMostPicturePixels || image_bytes > left_in_file) return {};
    PutLe32(header.data() + kImageSizeField, static_cast<std::uint32_t>(image_bytes));

    // The pixel block is the bitmap's own storage, so the rows are read once,
    // straight to where they stay, and never converted. Not zero-filled: every
    // byte is read from the file before the bitmap is handed out.
    fw::HDC display = fw::CreateDC("Display", nullptr, nullptr, nullptr);
    std::span<std::uint8_t> block;
    fw::HBITMAP bitmap = fw::CreateDIBSection(display, header, fw::DIB_RGB_COLORS, block);
    fw::DeleteDC(display);
    if (bitmap == nullptr) return {};
    // A size the display reads differently from the low 16 bits (a negative
    // height) is refused rather than shown cut.
    if (block.size() != image_bytes || !ReadPixelData(file, block)) {
        fw::DeleteObject(bitmap);
        return {};
    }
    return {bitmap, width, height};
}

}  // namespace satellite
