// Raster timing of the picture unit: position after power-on and reset,
// frame lengths with the odd-frame skip, vertical blank and its NMI.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "core/ppu/ppu_fixture.h"

TEST(PpuPowerOn, StartsOnPreRenderLastDotAndResetLeavesLineZeroDot23) {
    machine_ptr fresh = make_machine();
    EXPECT_EQ(fresh->ppu.scanline, -1);
    EXPECT_EQ(fresh->ppu.dot, 340);
    for (uint8_t byte : fresh->ppu.picture) ASSERT_EQ(byte, 0x0F);
    machine_ptr attached = make_attached_machine();
    EXPECT_EQ(attached->ppu.scanline, 0);
    EXPECT_EQ(attached->ppu.dot, 23);
    EXPECT_FALSE(attached->ppu.ready);
}

TEST(PpuPowerOn, FirstVblankBeginsAtLine241Dot1BeforeTheFirstPreRenderLine) {
    machine_ptr attached = make_attached_machine();
    core_machine* mm = attached.get();
    mm->ppu.ctrl = 0x80;  // as if enabled: the flag and NMI do not wait for ready
    uint64_t dots = 0;
    while (mm->ppu.vblank_count == 0) {
        ppu_dot(mm);
        ++dots;
    }
    EXPECT_EQ(dots, 241u * 341 + 1 - 23 + 1);
    EXPECT_EQ(mm->ppu.scanline, 241);
    EXPECT_EQ(mm->ppu.dot, 2);
    EXPECT_TRUE(mm->ppu.status & 0x80);
    EXPECT_TRUE(mm->cpu.nmi_pending);
    EXPECT_TRUE(mm->ppu.frame_complete);
    EXPECT_FALSE(mm->ppu.ready);
}

TEST_F(PpuTest, FramesAlternate89342And89341DotsWithRenderingOn) {
    ppu.mask = 0x08;
    run_vblanks(1);
    uint64_t lengths[4];
    bool odd_before[4];
    for (int i = 0; i < 4; ++i) {
        odd_before[i] = ppu.frame_counter & 1;  // the counter steps at the next wrap
        lengths[i] = run_vblanks(1);
    }
    for (int i = 0; i < 4; ++i) {
        // The frame whose pre-render line sees odd_frame set is one dot short.
        EXPECT_EQ(lengths[i], odd_before[i] ? 89342u : 89341u) << i;
        if (i) {
            EXPECT_NE(lengths[i], lengths[i - 1]);
        }
    }
}

TEST_F(PpuTest, FramesStayFullLengthWithRenderingOff) {
    run_vblanks(1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(run_vblanks(1), 89342u);
}

TEST_F(PpuTest, SkipNeedsRenderingOnAtDot339OfThePreRenderLine) {
    ppu.mask = 0x08;
    run_to(-1, 338);
    ppu.odd_frame = true;
    dots(2);
    EXPECT_EQ(ppu.scanline, 0);
    EXPECT_EQ(ppu.dot, 0);
    run_to(-1, 338);
    ppu.odd_frame = true;
    ppu.mask = 0;
    dots(2);
    EXPECT_EQ(ppu.scanline, -1);
    EXPECT_EQ(ppu.dot, 340);
}

// The last reads of the pre-render line, seen by a nametable read that
// traps once the mirroring is unknown.
struct PreRenderEnd {
    bool shortened;
    int from_dot;
    int dots;
    bool traps;
    int line, dot;
};

class PpuPreRenderEnd : public PpuTest, public testing::WithParamInterface<PreRenderEnd> {};

TEST_P(PpuPreRenderEnd, Dot338AlwaysReadsAndDot340OnlyOnAFullLine) {
    const PreRenderEnd c = GetParam();
    ppu.mask = 0x08;
    run_to(-1, c.from_dot);
    ppu.odd_frame = c.shortened;
    m->mmc3.mirroring_known = false;
    dots(c.dots);
    EXPECT_EQ(trap_pending(m), c.traps);
    EXPECT_EQ(ppu.scanline, c.line);
    EXPECT_EQ(ppu.dot, c.dot);
}

INSTANTIATE_TEST_SUITE_P(Cases, PpuPreRenderEnd,
                         testing::Values(PreRenderEnd{false, 338, 1, true, -1, 338},
                                         PreRenderEnd{true, 338, 1, true, -1, 338},
                                         PreRenderEnd{false, 339, 2, true, -1, 340},
                                         // Dot 340 skipped; dot 0 of line 0 reads nothing.
                                         PreRenderEnd{true, 339, 2, false, 0, 1}));

TEST_F(PpuTest, PreRenderDot1ClearsFlagsAndTheNmiRequest) {
    run_to(-1, 1);
    ppu.status = 0xE0;
    m->cpu.nmi_pending = true;
    dot();
    EXPECT_EQ(ppu.status, 0);
    EXPECT_FALSE(m->cpu.nmi_pending);
}

// A $2002 read through the bus: the cycle's three dots run first, so the
// read sees the position three dots after the start.
struct StatusRace {
    int start_line, start_dot;
    bool read_bit7, flag_after, nmi_after;
};

class PpuStatusRace : public PpuTest, public testing::WithParamInterface<StatusRace> {};

TEST_P(PpuStatusRace, ReadAroundVblankStart) {
    const StatusRace c = GetParam();
    ppu.ctrl = 0x80;
    run_to(c.start_line, c.start_dot);
    const uint64_t count = ppu.vblank_count;
    uint8_t value = 0;
    ASSERT_TRUE(bus_read(m, 0x2002, "T", &value));
    run_to(241, 5);
    EXPECT_EQ((value & 0x80) != 0, c.read_bit7);
    EXPECT_EQ((ppu.status & 0x80) != 0, c.flag_after);
    EXPECT_EQ(m->cpu.nmi_pending, c.nmi_after);
    EXPECT_EQ(ppu.vblank_count, count + 1);
    EXPECT_TRUE(ppu.frame_complete);
}

INSTANTIATE_TEST_SUITE_P(Cases, PpuStatusRace,
                         testing::Values(
                             // Ends at line 241 dot 0: flag and NMI suppressed.
                             StatusRace{240, 338, false, false, false},
                             // Ends at dot 1, just before the flag is raised.
                             StatusRace{240, 339, false, true, true},
                             // Just after: read sees the flag, clears it and the NMI.
                             StatusRace{240, 340, true, false, false},
                             StatusRace{240, 300, false, true, true}));

TEST_F(PpuTest, RenderingOffDrawsNothingAndReadsNoMemory) {
    // Unknown mirroring would trap on the first nametable read.
    m->mmc3.mirroring_known = false;
    ppu.picture[100] = 0x21;
    run_vblanks(2);
    EXPECT_FALSE(trap_pending(m));
    EXPECT_EQ(ppu.picture[100], 0x21);
    EXPECT_EQ(ppu.picture[0], 0x0F);
}

TEST_F(PpuTest, SpritesMoveFromNextToCurrentAtLineStartEvenWithRenderingOff) {
    run_to(9, 340);
    ppu.next_sprites[0] = sprite_slot{5, 1, 2, 3, 4, 5, 6, 0};
    ppu.next_sprite_count = 1;
    dot();
    EXPECT_EQ(ppu.sprite_count, 1);
    EXPECT_EQ(ppu.sprites[0].oam_index, 4);
    run_to(260, 340);
    dot();
    EXPECT_EQ(ppu.sprite_count, 0);
    EXPECT_EQ(ppu.sprites[0].oam_index, 0xFF);
}

TEST_F(PpuTest, FailedFetchStopsThePositionAndLaterDots) {
    ppu.mask = 0x08;
    run_to(5, 0);
    m->mmc3.mirroring_known = false;
    dots(10);
    EXPECT_TRUE(trap_pending(m));
    EXPECT_EQ(ppu.scanline, 5);
    EXPECT_EQ(ppu.dot, 1);
}

TEST(PpuCopy, CopyPictureChecksItsArguments) {
    machine_ptr mm = make_machine();
    static uint8_t out[CORE_PICTURE_BYTES];
    EXPECT_FALSE(copy_picture(nullptr, out, sizeof out));
    EXPECT_FALSE(copy_picture(mm.get(), nullptr, sizeof out));
    EXPECT_FALSE(copy_picture(mm.get(), out, sizeof out - 1));
    mm->ppu.picture[61439] = 0x2C;
    ASSERT_TRUE(copy_picture(mm.get(), out, sizeof out));
    EXPECT_EQ(out[61439], 0x2C);
    EXPECT_EQ(out[0], 0x0F);
}
