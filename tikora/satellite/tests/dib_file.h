#pragma once
// Bitmap files made in memory for the reader's tests, benchmark and fuzz seeds.

#include <cstdint>
#include <vector>

namespace satellite::testing {

using Bytes = std::vector<std::uint8_t>;

struct DibFileParts {
    std::int32_t Width = 4;
    std::int32_t Height = 2;
    std::uint16_t Bits = 8;
    std::uint32_t HeaderSize = 40;
    std::uint32_t Compression = 0;
    std::uint32_t ImageSizeField = 0;       // what the file claims; the reader ignores it
    std::uint32_t PixelOffsetField = 0;     // likewise; 0: where the rows really start
    std::vector<std::uint32_t> Table = {};  // 0x00rrggbb; padded to 2^Bits entries with black
    Bytes Rows = {};                        // as they lie in the file, bottom row first
};

inline void Put16(Bytes& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void Put32(Bytes& out, std::uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline Bytes DibFile(const DibFileParts& parts) {
    const std::size_t entries = parts.Bits <= 8 ? std::size_t{1} << parts.Bits : 0;
    const auto rows_at = static_cast<std::uint32_t>(14 + 40 + 4 * entries);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, static_cast<std::uint32_t>(rows_at + parts.Rows.size()));
    Put32(out, 0);
    Put32(out, parts.PixelOffsetField != 0 ? parts.PixelOffsetField : rows_at);
    Put32(out, parts.HeaderSize);
    Put32(out, static_cast<std::uint32_t>(parts.Width));
    Put32(out, static_cast<std::uint32_t>(parts.Height));
    Put16(out, 1);
    Put16(out, parts.Bits);
    Put32(out, parts.Compression);
    Put32(out, parts.ImageSizeField);
    for (int i = 0; i < 4; ++i) Put32(out, 0);
    for (std::size_t i = 0; i < entries; ++i)
        Put32(out, i < parts.Table.size() ? parts.Table[i] : 0);
    out.insert(out.end(), parts.Rows.begin(), parts.Rows.end());
    return out;
}

}  // namespace satellite::testing
