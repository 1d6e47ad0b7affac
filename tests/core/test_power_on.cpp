// A fresh machine holds the power-on state; power_on keeps the PRG copy and
// the control tail; machines share nothing.
#include <gtest/gtest.h>

#include <algorithm>

#include "machine.h"
#include "core/test_rom.h"
#include "trap.h"

// A machine straight from core_create has the CPU at stack 0xFD with flags 0x24, no MMC3 register
// known, a picture filled with 0x0F, the PPU at scanline -1 dot 340 on an odd frame, sprite slots
// filled with 0xFF, no ROM, no trap and no armed stack slot.
TEST(PowerOn, FreshMachine) {
    machine_ptr m = make_machine();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->cpu.s, 0xFD);
    EXPECT_EQ(m->cpu.p, 0x24);
    EXPECT_EQ(m->cpu.pc, 0);
    EXPECT_FALSE(m->cpu.nmi_pending);
    EXPECT_FALSE(m->mmc3.bank_select_known);
    EXPECT_TRUE(std::none_of(std::begin(m->mmc3.r_known), std::end(m->mmc3.r_known), [](bool k) { return k; }));
    EXPECT_TRUE(std::all_of(std::begin(m->ppu.picture), std::end(m->ppu.picture), [](uint8_t b) { return b == 0x0F; }));
    EXPECT_EQ(m->ppu.scanline, -1);
    EXPECT_EQ(m->ppu.dot, 340);
    EXPECT_EQ(m->ppu.frame_counter, 1u);
    EXPECT_TRUE(m->ppu.odd_frame);
    EXPECT_TRUE(std::all_of(std::begin(m->ppu.secondary_oam), std::end(m->ppu.secondary_oam), [](uint8_t b) { return b == 0xFF; }));
    EXPECT_EQ(m->ppu.sprites[3].y, 0xFF);
    EXPECT_EQ(m->ppu.sprites[3].oam_index, 0xFF);
    EXPECT_EQ(m->apu.ring_count, 0u);
    EXPECT_EQ(m->trap.code, 0);
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->prg.data, nullptr);
    EXPECT_FALSE(m->attached);
    EXPECT_FALSE(m->running);
    EXPECT_EQ(m->last_trap_kind, 0u);
    EXPECT_FALSE(m->stack_dispatch.active);
    EXPECT_FALSE(m->stack_slots[0xFD].valid);
}

// power_on resets the emulated state, which clears the trap, the picture and the stack slots, and
// drops prg.data. It keeps the PRG copy, the attached and running flags and last_trap_kind.
TEST(PowerOn, KeepsPrgCopyAndControlTail) {
    machine_ptr m = make_attached_machine();
    raise_trap(m.get(), 4, kNoBank, 0, 0, "t", "m");
    m->ppu.picture[0] = 0x30;
    m->last_trap_kind = 4;
    m->running = true;
    m->stack_slots[10].valid = true;
    m->stack_slots[10].text = "armed";
    // Copied before power_on, so the comparison afterwards shows the bytes were left in place.
    std::vector<uint8_t> prg(m->prg_copy, m->prg_copy + kPrgBytes);
    power_on(m.get());
    EXPECT_EQ(m->trap.code, 0);
    EXPECT_TRUE(m->trap.tag.empty());
    EXPECT_EQ(m->ppu.picture[0], 0x0F);
    EXPECT_EQ(m->prg.data, nullptr);
    EXPECT_TRUE(std::equal(prg.begin(), prg.end(), m->prg_copy));
    EXPECT_TRUE(m->attached);
    EXPECT_TRUE(m->running);
    EXPECT_EQ(m->last_trap_kind, 4u);
    EXPECT_FALSE(m->stack_slots[10].valid);
    EXPECT_TRUE(m->stack_slots[10].text.empty());
}

// Running one machine and writing to its RAM leaves the other at its attached values: RAM 0, 8
// cycles and no trap.
TEST(PowerOn, MachinesAreIndependent) {
    machine_ptr a = make_attached_machine();
    machine_ptr b = make_attached_machine();
    run_result r{};
    ASSERT_EQ(core_run_frame(a.get(), 0, 0, 1000, &r), 1);
    a->ram[0] = 0x99;
    EXPECT_EQ(b->ram[0], 0);
    EXPECT_EQ(b->clock.cpu_cycles, 8u);
    EXPECT_EQ(b->trap.code, 0);
}
