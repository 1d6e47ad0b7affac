// Uncompressed 24-bit BMP: the 54-byte header and the bottom-up pixel rows.
#pragma once

#include <cstdint>

constexpr uint32_t kBmpHeaderSize = 54;

// 3 bytes a pixel, rounded up to a multiple of 4.
constexpr uint32_t BmpStride(uint32_t width) { return (width * 3 + 3) & ~3u; }

// File header and information header for width x height with rows stored
// bottom-up (positive height), all fields little-endian.
void BuildBmpHeader(uint32_t width, uint32_t height, uint8_t header[kBmpHeaderSize]);

// One row of BmpStride(width) bytes from `width` pixels holding red in bits
// 0-7, green in 8-15 and blue in 16-23: blue, green, red for each pixel, then
// zero bytes up to the stride.
void BuildBmpRow(const uint32_t* pixels, uint32_t width, uint8_t* row);
