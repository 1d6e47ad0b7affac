// OAM DMA and DMC DMA: cycle counts, OAM address wrap, register-path reads,
// DMC steal lengths, the controller conflict and the DMA read map.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "bus/dma.h"
#include "core/ppu/ppu_fixture.h"

namespace {

// Adds helpers to the PPU fixture for cycle parity, DMC fetch requests and the expected PRG bytes.
class DmaTest : public PpuTest {
protected:
    // Makes the next cycle's count even (or odd).
    void align_next_cycle(bool even) {
        // Idles one cycle if the next cycle's parity is not the one asked for.
        if (((m->clock.cpu_cycles + 1) % 2 == 0) != even) idle_cycle(m);
    }
    // Points the DMC at an address with an empty buffer and a pending fetch, so the next bus
    // access triggers a DMC DMA.
    void request_dmc_fetch(uint16_t address) {
        m->apu.dmc.address = address;
        m->apu.dmc.remaining = 2;
        m->apu.dmc.buffer_empty = true;
        m->apu.dmc.dma_pending = true;
    }
    // Reads bank 63 of the PRG data at the address's offset within its 8 KiB window, the byte the
    // transfers below should fetch.
    uint8_t prg_byte(uint16_t address) const { return m->prg.data[63 * kPrgBankBytes + (address & 0x1FFF)]; }
};

}  // namespace

class OamDmaLength : public DmaTest, public testing::WithParamInterface<bool> {};

// The parameter is the parity of the write cycle to $4014.
TEST_P(OamDmaLength, Takes513CyclesAfterAnEvenWriteCycleAnd514AfterAnOddOne) {
    const bool even = GetParam();
    for (int i = 0; i < 256; ++i) m->ram[0x200 + i] = uint8_t(i ^ 0x5A);
    ppu.oam_addr = 0x10;
    align_next_cycle(even);
    const uint64_t write_cycle = m->clock.cpu_cycles + 1;
    ASSERT_TRUE(bus_write(m, 0x4014, 0x02, "T"));
    const uint64_t length = even ? 513 : 514;
    EXPECT_EQ(m->clock.cpu_cycles, write_cycle + length);
    // The dots stay at three per CPU cycle through the whole transfer.
    EXPECT_EQ(m->clock.ppu_dots - 24, 3 * (m->clock.cpu_cycles - 8));
    EXPECT_EQ(m->dma.oam_cycles, length);
    EXPECT_EQ(m->dma.oam_count, 1u);
    EXPECT_FALSE(m->dma.oam_active);
    // Filled from oam_addr 0x10 round to 0x0F, bytes stored whole.
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ppu.oam[(0x10 + i) & 0xFF], uint8_t(i ^ 0x5A)) << i;
    EXPECT_EQ(ppu.oam_addr, 0x10);
    // The last byte copied is 255 ^ 0x5A = 0xA5, and it is left on the latch.
    EXPECT_EQ(m->bus.open_bus, uint8_t(255 ^ 0x5A));
    // One log entry, the write, carrying the count after the transfer.
    ASSERT_EQ(m->bus_log_count, 1u);
    EXPECT_EQ(m->bus_log[0].cycle, m->clock.cpu_cycles);
}

INSTANTIATE_TEST_SUITE_P(Parity, OamDmaLength, testing::Values(true, false));

// Page $40 is read through the register paths, so byte 0x15 clears the frame IRQ, and bytes 0x16
// and 0x17 each shift one bit from a controller.
TEST_F(DmaTest, OamDmaFromPage40ReadsThroughTheRegisterPaths) {
    m->apu.frame.irq_flag = true;
    m->cpu.apu_irq_line = true;
    set_buttons(m, 0, 0x01);
    set_buttons(m, 1, 0x00);
    controller_write(m, 1);
    controller_write(m, 0);
    ASSERT_TRUE(bus_write(m, 0x4014, 0x40, "T"));
    EXPECT_FALSE(m->apu.frame.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
    EXPECT_EQ(m->pad.bits_read[0], 1);
    EXPECT_EQ(m->pad.bits_read[1], 1);
    EXPECT_EQ(m->pad.read_count, 2u);
    // OAM starts at 0, so entry 0x16 holds the $4016 read, whose bit 0 is the A button, 1.
    EXPECT_EQ(ppu.oam[0x16] & 1, 1);  // the A button, from $4016
    EXPECT_EQ(ppu.oam[0x17] & 1, 0);
}

// When page $80 cannot be resolved, the transfer traps at once: it is counted, but no cycles are
// spent and it ends inactive.
TEST_F(DmaTest, OamDmaStopsAtAnUnresolvablePage) {
    m->mmc3.bank_select_known = false;
    EXPECT_FALSE(bus_write(m, 0x4014, 0x80, "T"));
    EXPECT_TRUE(trap_pending(m));
    EXPECT_FALSE(m->dma.oam_active);
    EXPECT_EQ(m->dma.oam_cycles, 0u);
    EXPECT_EQ(m->dma.oam_count, 1u);
}

struct TrapInOamCase {
    bool even;
    int bytes;  // copied before the trap stops the transfer
};

class OamDmaTrap : public DmaTest, public testing::WithParamInterface<TrapInOamCase> {};

// The pre-render line's first nametable read traps part-way through the
// transfer: the bytes before it stay, and the cycles spent are counted.
TEST_P(OamDmaTrap, TrapDuringTheTransferEndsItBeforeTheNextByte) {
    const TrapInOamCase c = GetParam();
    for (int i = 0; i < 256; ++i) m->ram[0x200 + i] = uint8_t(i + 1);
    align_next_cycle(c.even);
    // The PPU is placed just before the pre-render line with background rendering on. Unknown
    // mirroring then makes that line's first nametable fetch trap.
    run_to(260, 0);
    ppu.mask = 0x08;
    m->mmc3.mirroring_known = false;
    const uint64_t write_cycle = m->clock.cpu_cycles + 1;
    EXPECT_FALSE(bus_write(m, 0x4014, 0x02, "T"));
    EXPECT_TRUE(trap_pending(m));
    EXPECT_FALSE(m->dma.oam_active);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(ppu.oam[i], i < c.bytes ? uint8_t(i + 1) : 0) << i;
    EXPECT_EQ(ppu.oam_addr, c.bytes);
    // One or two alignment cycles plus two per byte: 1 + 2 × 57 = 115 after an even write, 2 + 2 ×
    // 56 = 114 after an odd one.
    const uint64_t spent = (c.even ? 1 : 2) + 2 * uint64_t(c.bytes);
    EXPECT_EQ(m->clock.cpu_cycles, write_cycle + spent);
    EXPECT_EQ(m->dma.oam_cycles, spent);
}

// The trap comes in the 114th cycle after the write: the first idle cycle
// of byte 56 after an even write cycle, the second of byte 55 after an odd
// one; that byte is still moved.
INSTANTIATE_TEST_SUITE_P(Parity, OamDmaTrap, testing::Values(TrapInOamCase{true, 57}, TrapInOamCase{false, 56}));

class DmcSteal : public DmaTest, public testing::WithParamInterface<bool> {};

// The steal is three cycles if the access's cycle count is even and four if it is odd. The access
// itself adds one more.
TEST_P(DmcSteal, StealsThreeCyclesOnAnEvenCountAndFourOnAnOddOne) {
    const bool even = GetParam();
    align_next_cycle(even);
    request_dmc_fetch(0xFFFC);
    const uint64_t before = m->clock.cpu_cycles;
    uint8_t value;
    ASSERT_TRUE(bus_read(m, 0x0000, "T", &value));
    const uint64_t stall = even ? 3 : 4;
    EXPECT_EQ(m->clock.cpu_cycles, before + 1 + stall);
    EXPECT_EQ(m->dma.dmc_stall_cycles, stall);
    EXPECT_EQ(m->dma.dmc_fetches, 1u);
    EXPECT_EQ(m->apu.dmc.buffer, prg_byte(0xFFFC));
    // The fetched byte fills the buffer, and the DMC address moves on by one.
    EXPECT_EQ(m->apu.dmc.address, 0xFFFD);
    EXPECT_FALSE(m->apu.dmc.dma_pending);
    EXPECT_FALSE(m->dma.dmc_active);
    // The access came after the stolen cycles.
    EXPECT_EQ(m->bus_log[0].cycle, m->clock.cpu_cycles);
}

INSTANTIATE_TEST_SUITE_P(Parity, DmcSteal, testing::Values(true, false));

TEST_F(DmaTest, DmcFetchOnAPortReadCostsTheReadOneBit) {
    // Two reads move port 0 to bits_read 2, and the fetch during the third read skips one more
    // bit.
    set_buttons(m, 0, 0b10110010);
    controller_write(m, 1);
    controller_write(m, 0);
    uint8_t value;
    ASSERT_TRUE(bus_read(m, 0x4016, "T", &value));
    ASSERT_TRUE(bus_read(m, 0x4016, "T", &value));
    ASSERT_EQ(m->pad.bits_read[0], 2);
    request_dmc_fetch(0xFFFC);
    ASSERT_TRUE(bus_read(m, 0x4016, "T", &value));
    EXPECT_EQ(value & 1, 0);  // bit 3 of 10110010, not bit 2
    // bits_read jumps from 2 to 4, and read_count is 4 for three reads plus the extra one caused
    // by the fetch.
    EXPECT_EQ(m->pad.bits_read[0], 4);
    EXPECT_EQ(m->pad.dmc_conflict_count, 1u);
    EXPECT_EQ(m->pad.read_count, 4u);
}

// With the strobe high, the port read loses no bit. A fetch during a $4016 write is not a read, so
// nothing conflicts.
TEST_F(DmaTest, DmcFetchLosesNoBitWithTheStrobeHighOrOnOtherReads) {
    set_buttons(m, 1, 0x01);
    controller_write(m, 1);
    request_dmc_fetch(0xFFFC);
    uint8_t value;
    ASSERT_TRUE(bus_read(m, 0x4017, "T", &value));
    EXPECT_EQ(value & 1, 1);
    controller_write(m, 0);
    request_dmc_fetch(0xFFFC);
    ASSERT_TRUE(bus_write(m, 0x4016, 0, "T"));
    EXPECT_EQ(m->pad.dmc_conflict_count, 0u);
    EXPECT_EQ(m->pad.bits_read[1], 0);
}

// The buffer is full with one bit left and the timer at 100, so the output unit empties it during
// the transfer. The fetch that follows lengthens the transfer by its stall.
TEST_F(DmaTest, DmcFetchInsideOamDmaLengthensItAndIsCounted) {
    // The output unit empties the buffer some cycles into the transfer.
    align_next_cycle(true);
    dmc_channel& d = m->apu.dmc;
    d.address = 0xFFFC;
    d.remaining = 3;
    d.buffer_empty = false;
    d.bits = 1;
    d.timer = 100;
    d.period = 400;
    ASSERT_TRUE(bus_write(m, 0x4014, 0x02, "T"));
    EXPECT_EQ(m->dma.dmc_in_oam, 1u);
    EXPECT_EQ(m->dma.dmc_fetches, 1u);
    const uint64_t stall = m->dma.dmc_stall_cycles;
    EXPECT_TRUE(stall == 3 || stall == 4);
    EXPECT_EQ(m->dma.oam_cycles, 513 + stall);
    // OAM DMA reads page $02, not the controller ports, so no conflict is counted.
    EXPECT_EQ(m->pad.dmc_conflict_count, 0u);
}

// With the bank select unknown, the fetch from $C000 traps. The request stays pending and the
// buffer empty, but its three stall cycles are still counted.
TEST_F(DmaTest, FailedDmcFetchKeepsTheRequestAndCountsItsStall) {
    m->mmc3.bank_select_known = false;
    align_next_cycle(true);
    request_dmc_fetch(0xC000);
    uint8_t value;
    EXPECT_FALSE(bus_read(m, 0x0000, "T", &value));
    EXPECT_TRUE(trap_pending(m));
    EXPECT_TRUE(m->apu.dmc.dma_pending);
    EXPECT_FALSE(m->dma.dmc_active);
    EXPECT_EQ(m->dma.dmc_stall_cycles, 3u);
    EXPECT_EQ(m->dma.dmc_fetches, 0u);
    EXPECT_TRUE(m->apu.dmc.buffer_empty);
}

// A DMA read uses the same address map, including register side effects. It leaves the latch, the
// bus address, the clock and the log untouched.
TEST_F(DmaTest, DmaReadMapLeavesTheBusFieldsAlone) {
    m->ram[0x0123] = 0x77;
    m->bus.open_bus = 0x3C;
    m->bus.address = 0x1234;
    const uint64_t cycles = m->clock.cpu_cycles;
    uint8_t value = 0;
    // $1923 masked to 11 bits is $0123.
    ASSERT_TRUE(dma_read(m, 0x1923, &value));
    EXPECT_EQ(value, 0x77);
    ASSERT_TRUE(dma_read(m, 0x5000, &value));
    EXPECT_EQ(value, 0x3C);
    ASSERT_TRUE(dma_read(m, 0xFFFD, &value));
    EXPECT_EQ(value, prg_byte(0xFFFD));
    ppu.status = 0x80;
    ASSERT_TRUE(dma_read(m, 0x2002, &value));
    EXPECT_EQ(value & 0x80, 0x80);
    EXPECT_FALSE(ppu.status & 0x80);  // with the register's side effects
    EXPECT_EQ(m->bus.open_bus, 0x3C);
    EXPECT_EQ(m->bus.address, 0x1234);
    EXPECT_EQ(m->clock.cpu_cycles, cycles);
    EXPECT_EQ(m->bus_log_count, 0u);
    // Null arguments fail, a machine without a ROM cannot read $8000, and the DMA entry points
    // take a null machine.
    EXPECT_FALSE(dma_read(m, 0x0000, nullptr));
    EXPECT_FALSE(dma_read(nullptr, 0x0000, &value));
    machine_ptr bare = make_machine();
    EXPECT_FALSE(dma_read(bare.get(), 0x8000, &value));
    EXPECT_FALSE(oam_dma(nullptr, 2));
    dmc_dma(nullptr);
}
