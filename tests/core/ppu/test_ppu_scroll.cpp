// Scrolling: the coarse X and Y increments of ppu.v and the copies from
// ppu.t at dot 257 and on dots 280-304 of the pre-render line.
#include <gtest/gtest.h>

#include "core/ppu/ppu_fixture.h"
#include "ppu/internal.h"

namespace {

struct IncrementCase {
    const char* name;
    uint16_t before;
    uint16_t after;
};

class PpuIncrementX : public testing::TestWithParam<IncrementCase> {};

// Coarse X is bits 0-4; from 31 it wraps to 0 and bit 10 flips, so 0x23BF gives 0x23A0 | 0x0400 =
// 0x27A0.
TEST_P(PpuIncrementX, CoarseX) {
    const IncrementCase c = GetParam();
    ppu_block p{};
    p.v = c.before;
    increment_coarse_x(&p);
    EXPECT_EQ(p.v, c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpuIncrementX,
    testing::Values(IncrementCase{"next column", 0x7BA5, 0x7BA6},
                    IncrementCase{"column 31 into the right nametable", 0x23BF, 0x27A0},
                    IncrementCase{"column 31 back into the left nametable", 0x37FF, 0x33E0}));

class PpuIncrementY : public testing::TestWithParam<IncrementCase> {};

// Fine Y is bits 12-14, coarse Y bits 5-9 and the vertical nametable bit 11. From coarse Y 29 the
// row wraps to 0 and bit 11 flips (0x73A5 to 0x0805); row 31 wraps to 0 without the flip.
TEST_P(PpuIncrementY, FineThenCoarseY) {
    const IncrementCase c = GetParam();
    ppu_block p{};
    p.v = c.before;
    increment_y(&p);
    EXPECT_EQ(p.v, c.after) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PpuIncrementY,
    testing::Values(IncrementCase{"fine Y steps", 0x2C45, 0x3C45},
                    IncrementCase{"fine Y 7 to the next row", 0x7C45, 0x0C65},
                    IncrementCase{"row 29 to row 0 of the other nametable", 0x73A5, 0x0805},
                    IncrementCase{"row 29 of the lower nametable back up", 0x7BA5, 0x0005},
                    IncrementCase{"row 31 to row 0 without a flip", 0x77E5, 0x0405},
                    IncrementCase{"row 30 to row 31", 0x73C5, 0x03E5}));

class PpuScrollCopies : public PpuTest {
protected:
    void SetUp() override {
        PpuTest::SetUp();
        ppu.mask = 0x08;
    }
};

}  // namespace

// Dot 257 takes bits 0x041F from t, here 0x0415, and keeps the rest of v.
TEST_F(PpuScrollCopies, Dot257TakesCoarseXAndTheHorizontalNametableFromT) {
    run_to(20, 257);
    ppu.t = 0x7BE0 | 0x0415;
    const uint16_t v = ppu.v;
    dot();
    EXPECT_EQ(ppu.v, uint16_t((v & ~0x041F) | 0x0415));
}

// The dot run while dot is 279 changes nothing; dot 280 copies bits 0x7BE0 of t onto v: 0x6B40 |
// 0x0015 = 0x6B55.
TEST_F(PpuScrollCopies, PreRenderDots280To304TakeTheVerticalBitsFromT) {
    run_to(-1, 279);
    ppu.t = 0x6B40;  // fine Y 6, nametable bit 11, coarse Y 26
    ppu.v = 0x0015;
    dot();
    EXPECT_EQ(ppu.v, 0x0015);
    dot();
    EXPECT_EQ(ppu.v, 0x6B55);
    // Every dot of the range copies again, the last at dot 304.
    run_to(-1, 304);
    ppu.t = 0x1020;
    dot();
    EXPECT_EQ(ppu.v, 0x1035);
    ppu.t = 0x0000;
    dot();
    EXPECT_EQ(ppu.v, 0x1035);
}

TEST_F(PpuScrollCopies, VisibleLinesMakeNoVerticalCopy) {
    run_to(30, 279);
    const uint16_t v = ppu.v;
    // The vertical bits of t are set opposite to those of v, so any copy on dots 279-308 would
    // show.
    ppu.t = uint16_t(~v & 0x7BE0);
    dots(30);
    EXPECT_EQ(ppu.v & 0x7BE0, v & 0x7BE0);
}
