// Rendering: background and sprite alignment, fine X, sprite evaluation
// and overflow, sprite-0 hit, 8x16 sprites, priority, attributes, palette
// look-up and greyscale.
#include <gtest/gtest.h>

#include <set>

#include "core/ppu/ppu_fixture.h"
#include "ppu/internal.h"

namespace {

// Backdrop at palette entry 0x00, background palette 0 colour 1 at entry 0x01 and sprite palette 0
// colour 1 at entry 0x11, all set in SetUp.
constexpr uint8_t kBackdrop = 0x0F;
constexpr uint8_t kBgColour = 0x16;
constexpr uint8_t kSpriteColour = 0x2A;

class PpuRenderTest : public PpuTest {
protected:
    void SetUp() override {
        PpuTest::SetUp();
        hide_all_sprites();
        ppu.palette[0x00] = kBackdrop;
        ppu.palette[0x01] = kBgColour;
        ppu.palette[0x11] = kSpriteColour;
    }
    // Lines 0-239 of one whole frame: the current partial frame is run out
    // first, so the next one starts with its pre-render line.
    void draw_frame() { run_vblanks(ppu.vblank_count == 0 ? 2 : 1); }
    // From a fresh machine this runs the same two vertical blanks as draw_frame; once a blank has
    // passed, it runs one more than draw_frame.
    void draw_two_frames() {
        run_vblanks(1);
        draw_frame();
    }
};

}  // namespace

// Column 0 is the first pixel of the line's first tile, and a background
// pixel lines up with a sprite pixel at the same x.
TEST_F(PpuRenderTest, BackgroundTileAndSpriteAtTheSameXShareTheirColumns) {
    // Pattern 0x80 sets only the leftmost pixel, to value 1, in the background table $0000 and in
    // the sprite table $1000 that ctrl 0x08 picks.
    set_tile(0x0000, 1, 0x80, 0x00);  // leftmost pixel only
    set_tile(0x1000, 1, 0x80, 0x00);
    set_name(0, 0, 1);                // column 0, lines 0-7
    set_name(2, 3, 1);                // column 16, lines 24-31 (with sprite 0)
    set_name(2, 5, 1);                // column 16, lines 40-47 (background only)
    set_sprite(0, 23, 1, 0x00, 16);   // column 16, lines 24-31
    set_sprite(1, 55, 1, 0x00, 0);    // column 0, lines 56-63
    ppu.ctrl = 0x08;
    // 0x1E turns on the background (0x08) and sprites (0x10) and shows both in columns 0-7 (0x02,
    // 0x04), as the hit cases below spell out.
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ(pixel(0, 0), kBgColour);
    EXPECT_EQ(pixel(0, 1), kBackdrop);
    EXPECT_EQ(pixel(7, 0), kBgColour);
    EXPECT_EQ(pixel(40, 15), kBackdrop);
    EXPECT_EQ(pixel(40, 16), kBgColour);
    EXPECT_EQ(pixel(40, 17), kBackdrop);
    EXPECT_EQ(pixel(24, 16), kSpriteColour);
    EXPECT_EQ(pixel(24, 17), kBackdrop);
    EXPECT_EQ(pixel(56, 0), kSpriteColour);
    EXPECT_EQ(pixel(56, 1), kBackdrop);
    // Sprite 0 meets the background pixel in the very same column.
    run_to(24, 17);
    EXPECT_FALSE(ppu.status & 0x40);
    dot();
    EXPECT_TRUE(ppu.status & 0x40);
}

class PpuFineX : public PpuRenderTest, public testing::WithParamInterface<int> {};

// Tile 1's only pixel sits at bit f, so fine X f brings it to column 0. With f = 3 the pattern is
// 0x10, columns 1-4 show the backdrop and tile 2's first pixel lands at column 5.
TEST_P(PpuFineX, ColumnZeroShowsPixelFineXOfTheFirstTile) {
    const int f = GetParam();
    set_tile(0x0000, 1, uint8_t(0x80 >> f), 0x00);
    set_tile(0x0000, 2, 0x80, 0x00);
    set_name(0, 0, 1);
    set_name(1, 0, 2);
    ppu.fine_x = uint8_t(f);
    // 0x0A: background only, shown in columns 0-7.
    ppu.mask = 0x0A;
    draw_two_frames();
    EXPECT_EQ(pixel(0, 0), kBgColour);
    for (int column = 1; column < 8 - f; ++column) EXPECT_EQ(pixel(0, column), kBackdrop) << column;
    // The second tile's first pixel follows eight columns later.
    EXPECT_EQ(pixel(0, 8 - f), kBgColour);
}

INSTANTIATE_TEST_SUITE_P(AllFineX, PpuFineX, testing::Range(0, 8));

TEST_F(PpuRenderTest, LeftColumnMasksHideBackgroundAndSprites) {
    set_tile(0x0000, 1, 0xFF, 0x00);
    set_tile(0x1000, 1, 0xFF, 0x00);
    set_name(0, 0, 1);
    set_name(1, 0, 1);
    set_sprite(0, 49, 1, 0x00, 0);
    ppu.ctrl = 0x08;
    // 0x18 turns both layers on but hides both in columns 0-7, so column 7 is backdrop and column
    // 8 is the first visible background pixel.
    ppu.mask = 0x18;
    draw_two_frames();
    EXPECT_EQ(pixel(0, 7), kBackdrop);
    EXPECT_EQ(pixel(0, 8), kBgColour);
    EXPECT_EQ(pixel(50, 7), kBackdrop);
}

struct OverflowCase {
    int sprites;
    bool overflow;
};

class PpuOverflow : public PpuRenderTest, public testing::WithParamInterface<OverflowCase> {};

TEST_P(PpuOverflow, NineSpritesInRangeSetOverflowAndOnlyEightAreDrawn) {
    const OverflowCase c = GetParam();
    set_tile(0x1000, 1, 0x80, 0x00);
    for (int i = 0; i < c.sprites; ++i) set_sprite(i + 3, 49, 1, 0x00, uint8_t(16 * i));
    ppu.ctrl = 0x08;
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ((ppu.status & 0x20) != 0, c.overflow);
    for (int i = 0; i < c.sprites; ++i)
        EXPECT_EQ(pixel(50, 16 * i), i < 8 ? kSpriteColour : kBackdrop) << i;
    // The flag lasts until dot 1 of the next pre-render line.
    run_to(-1, 1);
    // The flag survives to (-1, 1), and the dot numbered 1 clears it.
    EXPECT_EQ((ppu.status & 0x20) != 0, c.overflow);
    dot();
    EXPECT_FALSE(ppu.status & 0x20);
}

INSTANTIATE_TEST_SUITE_P(Counts, PpuOverflow,
                         testing::Values(OverflowCase{8, false}, OverflowCase{9, true}, OverflowCase{12, true}));

TEST_F(PpuRenderTest, SpriteYIsTheLineBeforeItsFirstRow) {
    set_tile(0x1000, 1, 0x80, 0x00);
    set_sprite(0, 0, 1, 0x00, 10);
    set_sprite(1, 238, 1, 0x00, 30);
    set_sprite(2, 239, 1, 0x00, 50);
    ppu.ctrl = 0x08;
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ(pixel(0, 10), kBackdrop);
    EXPECT_EQ(pixel(1, 10), kSpriteColour);
    EXPECT_EQ(pixel(8, 10), kSpriteColour);
    EXPECT_EQ(pixel(9, 10), kBackdrop);
    EXPECT_EQ(pixel(239, 30), kSpriteColour);
    for (int line = 0; line < 240; ++line) ASSERT_EQ(pixel(line, 50), kBackdrop) << line;
}

struct HitCase {
    const char* name;
    uint8_t x;
    uint8_t mask;
    uint8_t attributes;
    bool solid_background;
    bool hit;
};

class PpuSpriteZeroHit : public PpuRenderTest, public testing::WithParamInterface<HitCase> {};

// Both tables hold a fully opaque tile. Sprite 1 sits eight columns right of sprite 0 as a
// control. From x 240 up, x + 8 wraps in uint8_t (255 + 8 gives 7), so sprite 1 is hidden instead
// to keep it out of the left columns.
TEST_P(PpuSpriteZeroHit, Rules) {
    const HitCase c = GetParam();
    set_tile(0x0000, 1, 0xFF, 0x00);
    set_tile(0x1000, 1, 0xFF, 0x00);
    if (c.solid_background)
        for (int row = 0; row < 30; ++row)
            for (int column = 0; column < 32; ++column) set_name(column, row, 1);
    set_sprite(0, 49, 1, c.attributes, c.x);
    set_sprite(1, 49, 1, 0x00, uint8_t(c.x + 8));  // another sprite never hits
    if (c.x >= 240) set_sprite(1, 0xFF, 0, 0, 0);
    ppu.ctrl = 0x08;
    ppu.mask = c.mask;
    draw_two_frames();
    EXPECT_EQ((ppu.status & 0x40) != 0, c.hit) << c.name;
}

// A hit needs opaque sprite-0 and background pixels with both layers on. Priority does not matter,
// column 255 never counts, and in columns 0-7 clipping either layer prevents it.
INSTANTIATE_TEST_SUITE_P(
    Cases, PpuSpriteZeroHit,
    testing::Values(HitCase{"over opaque background", 100, 0x1E, 0x00, true, true},
                    HitCase{"behind the background", 100, 0x1E, 0x20, true, true},
                    HitCase{"over transparent background", 100, 0x1E, 0x00, false, false},
                    HitCase{"background off", 100, 0x16, 0x00, true, false},
                    HitCase{"only column 255", 255, 0x1E, 0x00, true, false},
                    HitCase{"columns 0-7, both clipped", 0, 0x18, 0x00, true, false},
                    HitCase{"columns 0-7, sprites clipped", 0, 0x1A, 0x00, true, false},
                    HitCase{"columns 0-7, background clipped", 0, 0x1C, 0x00, true, false},
                    HitCase{"columns 0-7, neither clipped", 0, 0x1E, 0x00, true, true}));

// Sprite pixels are value 3 everywhere. Attributes 0x21 put the sprite behind the background (bit
// 5) with palette 1, entry 0x10 + 4 * 1 + 3 = 0x17; 0x02 is in front with palette 2, entry 0x1B.
// The background tile is opaque in columns 32-35 only, so the sprite behind shows at 36.
TEST_F(PpuRenderTest, PriorityAndPalettes) {
    set_tile(0x0000, 1, 0xF0, 0x00);  // background: left half opaque
    set_tile(0x1000, 1, 0xFF, 0xFF);  // sprite pixel 3 everywhere
    set_name(4, 6, 1);                // columns 32-39, lines 48-55
    set_sprite(1, 49, 1, 0x21, 32);   // behind, palette 1
    set_sprite(2, 49, 1, 0x02, 64);   // in front, palette 2
    set_name(8, 6, 1);                // columns 64-71
    ppu.palette[0x17] = 0x30;         // palette 1 colour 3
    ppu.palette[0x1B] = 0x24;         // palette 2 colour 3
    ppu.ctrl = 0x08;
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ(pixel(50, 32), kBgColour);  // behind an opaque background pixel
    EXPECT_EQ(pixel(50, 36), 0x30);       // behind a transparent one
    EXPECT_EQ(pixel(50, 64), 0x24);
    EXPECT_EQ(pixel(50, 68), 0x24);
}

// Bit 0x40 flips sprite 1 horizontally, moving its single pixel to column 107 and leaving column
// 100 to sprite 2 (palette 1, entry 0x15). Sprites 3 and 4 are both opaque across columns 120-127,
// and the lower entry, 3, with palette 0, is drawn.
TEST_F(PpuRenderTest, FlipAndOamOrderAmongOverlappingSprites) {
    set_tile(0x1000, 1, 0x80, 0x00);  // leftmost pixel only
    set_tile(0x1000, 2, 0xFF, 0x00);
    ppu.palette[0x15] = 0x27;         // sprite palette 1, colour 1
    set_sprite(1, 49, 1, 0x40, 100);  // flipped: its pixel is column 107
    set_sprite(2, 49, 1, 0x01, 100);  // shows through the first one's gap
    set_sprite(3, 49, 2, 0x00, 120);  // both opaque: the lower entry wins
    set_sprite(4, 49, 2, 0x01, 120);
    ppu.ctrl = 0x08;
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ(pixel(50, 100), 0x27);
    EXPECT_EQ(pixel(50, 101), kBackdrop);
    EXPECT_EQ(pixel(50, 107), kSpriteColour);
    for (int column = 120; column < 128; ++column) EXPECT_EQ(pixel(50, column), kSpriteColour) << column;
}

TEST_F(PpuRenderTest, AttributeQuadrantsPickTheBackgroundPalette) {
    set_tile(0x0000, 1, 0xFF, 0x00);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) set_name(column, row, 1);
    m->ciram[0x3C0] = 0xE4;  // quadrants: top-left 0, top-right 1, bottom-left 2, bottom-right 3
    ppu.palette[0x05] = 0x21;
    ppu.palette[0x09] = 0x22;
    ppu.palette[0x0D] = 0x23;
    ppu.mask = 0x0A;
    draw_two_frames();
    EXPECT_EQ(pixel(0, 0), kBgColour);
    EXPECT_EQ(pixel(0, 16), 0x21);
    EXPECT_EQ(pixel(16, 0), 0x22);
    EXPECT_EQ(pixel(31, 31), 0x23);
}

// A write to $3F10 lands in entry 0, which the backdrop then shows.
TEST_F(PpuRenderTest, SpriteBackdropEntriesMirrorTheBackgroundOnes) {
    ppu.mask = 0x0A;
    ppu_write_register(m, 0x2006, 0x3F);
    ppu_write_register(m, 0x2006, 0x10);
    ppu_write_register(m, 0x2007, 0x2C);
    EXPECT_EQ(ppu.palette[0], 0x2C);
    draw_two_frames();
    EXPECT_EQ(pixel(120, 120), 0x2C);
}

// Greyscale is mask bit 0x01. Pattern 0xAA/0x55 gives pixel values 1 and 2 side by side, so
// entries such as 13 = 0x0D and 26 = 0x1A must lose their low nibble; seeing more than one value
// shows that the high nibble is kept.
TEST_F(PpuRenderTest, GreyscaleKeepsOnlyTheLuminanceColumn) {
    set_tile(0x0000, 1, 0xAA, 0x55);
    for (int row = 0; row < 30; ++row)
        for (int column = 0; column < 32; column += 2) set_name(column, row, 1);
    for (int i = 0; i < 32; ++i) ppu.palette[i] = uint8_t((i * 13) & 0x3F);
    ppu.mask = 0x0B;
    draw_two_frames();
    std::set<uint8_t> seen(ppu.picture, ppu.picture + CORE_PICTURE_BYTES);
    for (uint8_t value : seen) EXPECT_EQ(value & 0x0F, 0) << int(value);
    EXPECT_GT(seen.size(), 1u);
}

// ctrl 0x20 selects 8x16 sprites: even tile 2 uses table $0000, with tile 2 on top and tile 3
// below. Flip bit 0x80 puts row 7 of tile 3 on the first line, 50, and the other 15 rows are
// transparent.
TEST_F(PpuRenderTest, TallSpriteWithVerticalFlipStartsWithRow7OfItsSecondTile) {
    set_tile(0x0000, 2, 0x00, 0x00);
    set_tile(0x0000, 3, 0x00, 0x00);
    m->chr_ram[3 * 16 + 7] = 0xFF;  // only row 7 of tile 3 is opaque
    set_sprite(0, 49, 2, 0x80, 40);
    ppu.ctrl = 0x20;
    ppu.mask = 0x1E;
    draw_two_frames();
    EXPECT_EQ(pixel(50, 40), kSpriteColour);
    for (int line = 51; line < 66; ++line) EXPECT_EQ(pixel(line, 40), kBackdrop) << line;
}

struct RowAddressCase {
    uint8_t ctrl;
    uint8_t tile;
    uint8_t attributes;
    int row;
    bool high;
    uint16_t address;
};

class PpuSpriteRowAddress : public PpuTest, public testing::WithParamInterface<RowAddressCase> {};

TEST_P(PpuSpriteRowAddress, Address) {
    const RowAddressCase c = GetParam();
    ppu.ctrl = c.ctrl;
    const sprite_slot slot{99, c.tile, c.attributes, 0, 0, 0, 0, 0};
    EXPECT_EQ(sprite_pattern_address(&ppu, &slot, 100 + c.row, c.high), c.address);
}

// 0x12 * 16 + 3 = 0x123. Table $1000 and the high plane add 0x1000 and 8 (0x112B), and flip turns
// row 0 into row 7 (0x127). At 8x16, tile bit 0 picks the table and ctrl bit 3 is ignored: row 9
// is row 1 of tile 0x13 (0x131), tile 0x13 row 2 is 0x1000 + 0x120 + 2 (0x1122), and flipped row 0
// is row 7 of the bottom tile (0x137).
INSTANTIATE_TEST_SUITE_P(
    Cases, PpuSpriteRowAddress,
    testing::Values(RowAddressCase{0x00, 0x12, 0x00, 3, false, 0x0123},
                    RowAddressCase{0x08, 0x12, 0x00, 3, true, 0x112B},
                    RowAddressCase{0x00, 0x12, 0x80, 0, false, 0x0127},
                    RowAddressCase{0x20, 0x12, 0x00, 9, false, 0x0131},
                    RowAddressCase{0x20, 0x13, 0x00, 2, false, 0x1122},
                    RowAddressCase{0x28, 0x12, 0x80, 0, false, 0x0137},
                    RowAddressCase{0x20, 0x12, 0x80, 15, true, 0x0128},
                    // Out of range after a size change: row 0.
                    RowAddressCase{0x00, 0x12, 0x00, 12, false, 0x0120}));
