// The BMP header's fields and the byte layout of one pixel row.
#include "game/bmp_image.h"

#include <cstring>
#include <vector>

#include <gtest/gtest.h>

namespace {

// These read little-endian values. The top byte is widened before its shift so bit 31 never goes
// through a signed int.
uint32_t Read32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | uint32_t(at[3]) << 24; }
uint16_t Read16(const uint8_t* at) { return uint16_t(at[0] | at[1] << 8); }

TEST(BmpHeader, FieldsForEachSize) {
    struct Case {
        uint32_t width, height, stride;
    };
    // Stride is width times 3 rounded up to a multiple of 4: width 255 gives 765, which becomes
    // 768, and width 2 gives 6, which becomes 8.
    for (const Case& c : {Case{256, 240, 768}, Case{255, 1, 768}, Case{1, 1, 4}, Case{2, 3, 8}, Case{4, 2, 12}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        EXPECT_EQ(BmpStride(c.width), c.stride);
        uint8_t header[kBmpHeaderSize];
        // Prefilling with 0xAA makes any header byte the builder leaves unwritten show up.
        std::memset(header, 0xAA, sizeof header);
        BuildBmpHeader(c.width, c.height, header);
        const uint32_t image = c.stride * c.height;
        EXPECT_EQ(header[0], 'B');
        EXPECT_EQ(header[1], 'M');
        // The file size is the 54-byte header plus stride times height; pixel data starts at
        // offset 54, after a 40-byte info header.
        EXPECT_EQ(Read32(header + 2), 54 + image);
        EXPECT_EQ(Read32(header + 6), 0u);  // both reserved words
        EXPECT_EQ(Read32(header + 10), 54u);
        EXPECT_EQ(Read32(header + 14), 40u);
        EXPECT_EQ(Read32(header + 18), c.width);
        EXPECT_EQ(Read32(header + 22), c.height);  // positive: bottom-up
        EXPECT_EQ(Read16(header + 26), 1);
        EXPECT_EQ(Read16(header + 28), 24);
        EXPECT_EQ(Read32(header + 30), 0u);
        EXPECT_EQ(Read32(header + 34), image);
        // These are the two resolution fields and the two colour-count fields of the BMP info
        // header, all zero.
        for (int offset : {38, 42, 46, 50}) EXPECT_EQ(Read32(header + offset), 0u) << offset;
    }
}

TEST(BmpHeader, GamePictureFileIs184374Bytes) {
    uint8_t header[kBmpHeaderSize];
    BuildBmpHeader(256, 240, header);
    // 256 by 240 has a stride of 768, so 768 × 240 = 184320 image bytes, plus 54 gives 184374.
    EXPECT_EQ(Read32(header + 2), 184374u);
    EXPECT_EQ(Read32(header + 34), 184320u);
}

TEST(BmpRow, BlueGreenRedThenZeroFill) {
    // Alpha in the top byte, then blue, green, red down to the low byte.
    const uint32_t pixels[3] = {0xFF332211u, 0xFFCCBBAAu, 0x00FFEEDDu};
    struct Case {
        uint32_t width;
        std::vector<uint8_t> row;
    };
    // Each pixel writes byte 2, then 1, then 0, and byte 3 is dropped, so the third pixel's alpha
    // of 0x00 changes nothing. Width 1 takes 3 bytes plus 1 zero.
    for (const Case& c : {Case{1, {0x33, 0x22, 0x11, 0}},
                          Case{2, {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0, 0}},
                          Case{3, {0x33, 0x22, 0x11, 0xCC, 0xBB, 0xAA, 0xFF, 0xEE, 0xDD, 0, 0, 0}}}) {
        // The 0x5A prefill shows that padding bytes are written as zeros rather than left as they
        // were.
        std::vector<uint8_t> row(BmpStride(c.width), 0x5A);
        BuildBmpRow(pixels, c.width, row.data());
        EXPECT_EQ(row, c.row) << c.width;
    }
}

TEST(BmpRow, Width255EndsInThreeZeroBytes) {
    std::vector<uint32_t> pixels(255, 0xFF010203u);
    std::vector<uint8_t> row(BmpStride(255), 0x77);
    BuildBmpRow(pixels.data(), 255, row.data());
    ASSERT_EQ(row.size(), 768u);
    // The last pixel sits at 254 × 3 = 762 to 764, and the three bytes after it are padding.
    EXPECT_EQ(row[762], 0x01);
    EXPECT_EQ(row[763], 0x02);
    EXPECT_EQ(row[764], 0x03);
    EXPECT_EQ(row[765], 0);
    EXPECT_EQ(row[766], 0);
    EXPECT_EQ(row[767], 0);
}

}  // namespace
