#pragma once
// Sizes the drawing layer refuses: a side longer than a 16-bit coordinate or
// more pixels than a bitmap can sensibly hold.

#include <cstdint>

namespace fw {

inline constexpr int kMaxSide = 32767;
inline constexpr std::int64_t kMaxPixels = 64LL * 1024 * 1024;

constexpr bool SensibleSize(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
           width * height <= kMaxPixels;
}

}  // namespace fw
