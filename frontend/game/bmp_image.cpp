/*
 * Builds a 24-bit uncompressed BMP: the header from the size alone, then each row packed to three
 * bytes per pixel and padded to BmpStride, with every multi-byte field written little-endian by
 * Put16 and Put32.
 */
#include "game/bmp_image.h"

#include <cstring>

namespace {

void Put16(uint8_t* at, uint16_t value) {
    at[0] = uint8_t(value);
    at[1] = uint8_t(value >> 8);
}

void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(value >> (8 * i));
}

}  // namespace

void BuildBmpHeader(uint32_t width, uint32_t height, uint8_t header[kBmpHeaderSize]) {
    const uint32_t image_size = BmpStride(width) * height;
    std::memset(header, 0, kBmpHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, kBmpHeaderSize + image_size);
    Put32(header + 10, kBmpHeaderSize);
    // A 40-byte info header, one plane and 24 bits per pixel; the fields not set stay zero from
    // the memset.
    Put32(header + 14, 40);
    Put32(header + 18, width);
    Put32(header + 22, height);
    Put16(header + 26, 1);
    Put16(header + 28, 24);
    Put32(header + 34, image_size);
}

void BuildBmpRow(const uint32_t* pixels, uint32_t width, uint8_t* row) {
    uint8_t* out = row;
    for (uint32_t x = 0; x < width; ++x) {
        const uint32_t pixel = pixels[x];
        *out++ = uint8_t(pixel >> 16);
        *out++ = uint8_t(pixel >> 8);
        *out++ = uint8_t(pixel);
    }
    std::memset(out, 0, BmpStride(width) - width * 3);
}
