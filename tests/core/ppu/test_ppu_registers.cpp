// $2000-$2007: latches, the read buffer, palette mirroring, OAM address
// behaviour, the NMI enable and the writes dropped before the PPU is ready.
#include <gtest/gtest.h>

#include "core/ppu/ppu_fixture.h"
#include "trap.h"

namespace {

class PpuRegisterTest : public PpuTest {
protected:
    // Starts at 0xEE so a read that reports success without storing shows up; a refused read fails
    // the expectation.
    uint8_t read(uint16_t address) {
        uint8_t value = 0xEE;
        EXPECT_TRUE(ppu_read_register(m, address, &value));
        return value;
    }
    void write(uint16_t address, uint8_t value) { EXPECT_TRUE(ppu_write_register(m, address, value)); }
    // High byte then low byte, so it needs the write toggle clear beforehand.
    void set_address(uint16_t address) {
        write(0x2006, uint8_t(address >> 8));
        write(0x2006, uint8_t(address));
    }
    // A position outside rendering: vertical blank.
    void enter_vblank() { run_to(245, 10); }
};

}  // namespace

// Bits 7-5 come from status and bits 4-0 from the latch: 0xE0 | (0x1B & 0x1F) = 0xFB. The read
// clears bit 7 (0xE0 to 0x60) and leaves the value read in the latch.
TEST_F(PpuRegisterTest, StatusLowBitsComeFromTheDataLatch) {
    ppu.status = 0xE0;
    write(0x2003, 0x1B);
    EXPECT_EQ(read(0x2002), 0xFB);
    EXPECT_EQ(ppu.status, 0x60);
    EXPECT_EQ(ppu.io_latch, 0xFB);
    // Write-only registers read back the latch and leave it.
    EXPECT_EQ(read(0x2000), 0xFB);
    EXPECT_EQ(read(0x2005), 0xFB);
}

TEST_F(PpuRegisterTest, StatusReadClearsTheToggleAndAPendingNmi) {
    ppu.status = 0x80;
    m->cpu.nmi_pending = true;
    write(0x2005, 0x08);
    EXPECT_TRUE(ppu.w);
    read(0x2002);
    EXPECT_FALSE(ppu.w);
    EXPECT_FALSE(m->cpu.nmi_pending);
    EXPECT_FALSE(ppu.status & 0x80);
}

// $2123 lands at CIRAM 0x0123. The first read returns the old buffer 0x99 and loads 0x44; each
// later read returns what the one before loaded, and three steps of one take v from 0x2123 to
// 0x2126.
TEST_F(PpuRegisterTest, DataReadsGoThroughTheBufferBelowThePalette) {
    enter_vblank();
    m->ciram[0x0123] = 0x44;
    m->ciram[0x0124] = 0x55;
    set_address(0x2123);
    ppu.read_buffer = 0x99;
    EXPECT_EQ(read(0x2007), 0x99);
    EXPECT_EQ(read(0x2007), 0x44);
    EXPECT_EQ(read(0x2007), 0x55);
    EXPECT_EQ(ppu.v, 0x2126);
}

// The palette value fills the low six bits and the latch the top two: 0xC0 | 0x2A = 0xEA.
TEST_F(PpuRegisterTest, PaletteReadIsImmediateAndBuffersTheNametableBelow) {
    enter_vblank();
    ppu.palette[0x05] = 0x2A;
    m->ciram[0x0705] = 0x77;  // $2F05, the nametable byte under $3F05 (vertical mirroring)
    set_address(0x3F05);
    ppu.io_latch = 0xC0;
    EXPECT_EQ(read(0x2007), 0xEA);
    EXPECT_EQ(ppu.read_buffer, 0x77);
}

// Palette entries keep six bits, so 0xFF is stored as 0x3F, and the read is masked because its top
// bits come from the latch. $3F10 lands on entry 0, while $3F11 is its own entry and leaves entry
// 1 alone.
TEST_F(PpuRegisterTest, PaletteMirrors) {
    enter_vblank();
    set_address(0x3F10);
    write(0x2007, 0xFF);
    EXPECT_EQ(ppu.palette[0x00], 0x3F);
    set_address(0x3F00);
    EXPECT_EQ(read(0x2007) & 0x3F, 0x3F);
    set_address(0x3F3C);  // repeats every 32 bytes, $3F1C is $3F0C
    write(0x2007, 0x21);
    EXPECT_EQ(ppu.palette[0x0C], 0x21);
    set_address(0x3F11);
    write(0x2007, 0x12);
    EXPECT_EQ(ppu.palette[0x11], 0x12);
    EXPECT_EQ(ppu.palette[0x01], 0x00);
}

struct StepCase {
    uint8_t ctrl;
    uint16_t start;
    uint16_t after;
};

class PpuAddressStep : public PpuRegisterTest, public testing::WithParamInterface<StepCase> {};

TEST_P(PpuAddressStep, DataAccessStepsTheAddress) {
    const StepCase c = GetParam();
    enter_vblank();
    ppu.v = c.start;
    ppu.ctrl = c.ctrl;
    write(0x2007, 0);
    EXPECT_EQ(ppu.v, c.after);
}

// ctrl bit 0x04 steps by 32 instead of 1, and v wraps at 15 bits: 0x7FF0 + 0x20 gives 0x0010,
// 0x7FFF + 1 gives 0x0000.
INSTANTIATE_TEST_SUITE_P(Cases, PpuAddressStep,
                         testing::Values(StepCase{0x00, 0x2000, 0x2001}, StepCase{0x04, 0x2000, 0x2020},
                                         StepCase{0x04, 0x7FF0, 0x0010}, StepCase{0x00, 0x7FFF, 0x0000}));

TEST_F(PpuRegisterTest, DataAccessWhileRenderingStepsCoarseXAndY) {
    ppu.mask = 0x08;
    run_to(10, 300);
    ppu.v = 0x001F;  // coarse X 31, fine Y 0
    read(0x2007);
    EXPECT_EQ(ppu.v, 0x0400 | 0x1000);
}

// $2000 value 3 puts 0x0C00 in t. 0x7D splits into coarse X 0x7D >> 3 = 15 and fine X 0x7D & 7 =
// 5, and 0x5E into coarse Y 11 at bits 5-9 and fine Y 6 at bits 12-14. The first $2006 write sets
// bits 8-13 to 0x3F and clears bit 14; the second sets the low byte and copies t to v.
TEST_F(PpuRegisterTest, ScrollAndAddressWritesFillTAndFineX) {
    write(0x2000, 0x03);
    EXPECT_EQ(ppu.t, 0x0C00);
    write(0x2005, 0x7D);  // coarse X 15, fine X 5
    write(0x2005, 0x5E);  // coarse Y 11, fine Y 6
    EXPECT_EQ(ppu.fine_x, 5);
    EXPECT_EQ(ppu.t, 0x6C00 | (11 << 5) | 15);
    EXPECT_FALSE(ppu.w);
    write(0x2006, 0xFF);
    EXPECT_EQ(ppu.t, 0x3F00 | (ppu.t & 0xFF));
    write(0x2006, 0x42);
    EXPECT_EQ(ppu.t, 0x3F42);
    EXPECT_EQ(ppu.v, 0x3F42);
    // $3FFE is a mirror of $2006.
    write(0x3FFE, 0x21);
    write(0x3FFE, 0x08);
    EXPECT_EQ(ppu.v, 0x2108);
}

// Until ready, these writes leave ctrl, mask, t and the toggle alone, yet each value still reaches
// io_latch, so the last one, 0x22, stays there.
TEST_F(PpuRegisterTest, WritesBeforeReadyAreDroppedButLatched) {
    ppu.ready = false;
    ppu.status = 0x80;  // an accepted NMI enable would raise the request
    write(0x2000, 0x83);
    write(0x2001, 0x1E);
    write(0x2005, 0x11);
    write(0x2006, 0x22);
    EXPECT_EQ(ppu.ctrl, 0);
    EXPECT_EQ(ppu.mask, 0);
    EXPECT_EQ(ppu.t, 0);
    EXPECT_FALSE(ppu.w);
    EXPECT_EQ(ppu.io_latch, 0x22);
    EXPECT_FALSE(m->cpu.nmi_pending);
    // OAM and data writes work from the start; data reads give 0.
    write(0x2003, 0x05);
    write(0x2004, 0x66);
    EXPECT_EQ(ppu.oam[5], 0x66);
    ppu.read_buffer = 0x12;
    EXPECT_EQ(read(0x2007), 0);
    EXPECT_EQ(ppu.io_latch, 0);
    EXPECT_EQ(ppu.read_buffer, 0x12);
}

// A request is raised only when the enable bit goes from 0 to 1 while status bit 7 is set;
// clearing the bit withdraws a pending request.
TEST_F(PpuRegisterTest, NmiEnableDuringVblankRaisesOneRequest) {
    ppu.status = 0x80;
    write(0x2000, 0x80);
    EXPECT_TRUE(m->cpu.nmi_pending);
    m->cpu.nmi_pending = false;
    write(0x2000, 0x80);
    EXPECT_FALSE(m->cpu.nmi_pending);
    m->cpu.nmi_pending = true;
    write(0x2000, 0x00);
    EXPECT_FALSE(m->cpu.nmi_pending);
    ppu.status = 0x00;
    write(0x2000, 0x80);
    EXPECT_FALSE(m->cpu.nmi_pending);
}

// 0xFE is byte 2 of entry 63, and its 0xFF is kept as 0xE3. While rendering with sprites on, the
// $2004 write is not stored and the address moves from 0x11 to 0x14, the start of the next entry.
TEST_F(PpuRegisterTest, OamWritesMaskAttributesAndSkipWhileRendering) {
    enter_vblank();
    write(0x2003, 0xFE);
    write(0x2004, 0xFF);  // attribute of entry 63
    write(0x2004, 0xAB);
    write(0x2004, 0xCD);  // wraps to entry 0, its Y
    EXPECT_EQ(ppu.oam[0xFE], 0xE3);
    EXPECT_EQ(ppu.oam[0xFF], 0xAB);
    EXPECT_EQ(ppu.oam[0x00], 0xCD);
    EXPECT_EQ(ppu.oam_addr, 1);

    ppu.mask = 0x10;
    run_to(-1, 100);
    write(0x2003, 0x11);
    write(0x2004, 0x77);
    EXPECT_EQ(ppu.oam[0x11], 0x00);
    EXPECT_EQ(ppu.oam_addr, 0x14);
}

TEST_F(PpuRegisterTest, OamReadsWhileRenderingSeeSecondaryOam) {
    hide_all_sprites();
    enter_vblank();
    ppu.oam_addr = 3;
    EXPECT_EQ(read(0x2004), 0xFF);
    EXPECT_EQ(ppu.oam_addr, 3);
    ppu.mask = 0x10;
    for (int i = 0; i < 8; ++i) set_sprite(i, uint8_t(40 + i % 2), 0, 0, 0);
    run_to(42, 5);
    EXPECT_EQ(read(0x2004), 41);  // the Y of the eighth sprite found
    set_sprite(7, 0xFF, 0, 0, 0);
    run_to(43, 5);
    EXPECT_EQ(read(0x2004), 0xFF);
}

// With mirroring unknown, a $2007 access is refused and raises a trap; buffer and v stay put, and
// a refused write still sets io_latch.
TEST_F(PpuRegisterTest, RefusedDataAccessKeepsBufferAddressAndMemory) {
    enter_vblank();
    set_address(0x2100);
    ppu.read_buffer = 0x31;
    m->mmc3.mirroring_known = false;
    uint8_t value = 0;
    EXPECT_FALSE(ppu_read_register(m, 0x2007, &value));
    EXPECT_TRUE(trap_pending(m));
    EXPECT_EQ(ppu.read_buffer, 0x31);
    EXPECT_EQ(ppu.v, 0x2100);
    EXPECT_FALSE(ppu_write_register(m, 0x2007, 0x55));
    EXPECT_EQ(ppu.io_latch, 0x55);
    EXPECT_EQ(ppu.v, 0x2100);
}

// R2 set to 1 maps PPU $1000-$13FF to 1 KiB page 1, so $1005 goes to CHR-RAM 0x400 + 5 = 0x0405.
TEST_F(PpuRegisterTest, ChrWritesGoThroughTheMappedPage) {
    enter_vblank();
    mmc3_write_register(m, 0x8000, 2);  // R2: PPU $1000-$13FF
    mmc3_write_register(m, 0x8001, 1);
    set_address(0x1005);
    write(0x2007, 0x9C);
    EXPECT_EQ(m->chr_ram[0x0405], 0x9C);
}

// ppu_dot and ppu_reset are given null only to show they return.
TEST(PpuRegisterNull, NullArgumentsAreRefused) {
    machine_ptr mm = make_machine();
    uint8_t value;
    EXPECT_FALSE(ppu_read_register(nullptr, 0x2002, &value));
    EXPECT_FALSE(ppu_read_register(mm.get(), 0x2002, nullptr));
    EXPECT_FALSE(ppu_write_register(nullptr, 0x2000, 0));
    EXPECT_FALSE(ppu_read(mm.get(), 0x2000, nullptr));
    ppu_dot(nullptr);
    ppu_reset(nullptr);
}
