// Trap codes, kinds, names and the first-trap-wins rule.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "machine.h"
#include "core/test_rom.h"
#include "trap.h"

// Codes fall into kinds by range: 0 to 4 map to themselves, 5 and 6 to 5, 7 to 10 to 6, and 11 up
// to 0xFFFF to 7.
TEST(Traps, KindOfCode) {
    const struct {
        uint16_t code;
        uint32_t kind;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 5}, {7, 6},
                 {8, 6}, {9, 6}, {10, 6}, {11, 7}, {12, 7}, {0xFFFF, 7}};
    for (const auto& c : cases) EXPECT_EQ(trap_kind_of_code(c.code), c.kind) << "code " << c.code;
}

// Kinds 0 to 9 have names; any other int, negative ones and INT32_MIN included, gives "unknown".
TEST(Traps, KindNames) {
    const char* names[] = {"none",    "dispatch_miss",             "unresolved_boundary",
                           "static_identity_mismatch", "unknown_mapper_state", "bad_rom",
                           "unsupported_cpu_operation", "bus_fault", "step_limit", "reentry"};
    for (int kind = 0; kind <= 9; ++kind) EXPECT_STREQ(core_trap_kind_name(kind), names[kind]);
    for (int kind : {10, -1, 1000, INT32_MIN}) EXPECT_STREQ(core_trap_kind_name(kind), "unknown");
}

// A dispatch miss stores the bank and uses the PC as the address as well. Once a trap is held, the
// later raisers still return true but change nothing: code, bank, pc, tag and context keep the
// first trap's values.
TEST(Traps, FirstTrapWins) {
    machine_ptr m = make_machine();
    EXPECT_TRUE(raise_dispatch_miss(m.get(), 7, 0x9ABC));
    EXPECT_EQ(m->trap.code, 1);
    EXPECT_EQ(m->trap.bank, 7);
    EXPECT_EQ(m->trap.pc, 0x9ABC);
    EXPECT_EQ(m->trap.address, 0x9ABC);
    EXPECT_EQ(m->trap.tag, "V04/V05/V06");
    EXPECT_EQ(m->trap.message, "no generated physical-bank/PC translation exists");
    EXPECT_TRUE(m->trap.context.empty());

    EXPECT_TRUE(raise_unresolved_boundary(m.get(), "later", 3, 0x8000));
    EXPECT_TRUE(raise_trap(m.get(), 11, 1, 2, 3, "X", "Y"));
    EXPECT_EQ(m->trap.code, 1);
    EXPECT_EQ(m->trap.bank, 7);
    EXPECT_EQ(m->trap.pc, 0x9ABC);
    EXPECT_EQ(m->trap.tag, "V04/V05/V06");
    EXPECT_TRUE(m->trap.context.empty());
}

TEST(Traps, UnresolvedBoundaryCarriesItsContext) {
    machine_ptr m = make_machine();
    EXPECT_TRUE(raise_unresolved_boundary(m.get(), "continuation of the scheduler", 12, 0xA010));
    EXPECT_EQ(m->trap.code, 2);
    EXPECT_EQ(m->trap.bank, 12);
    EXPECT_EQ(m->trap.pc, 0xA010);
    EXPECT_EQ(m->trap.address, 0xA010);
    EXPECT_EQ(m->trap.tag, "V04/V10");
    EXPECT_EQ(m->trap.message, "selected control-flow edge remains deliberately unresolved");
    EXPECT_EQ(m->trap.context, "continuation of the scheduler");
}

// With a null machine each raiser still returns true. Absent tag and message texts are stored as
// empty strings.
TEST(Traps, RaisersAcceptNullMachineAndAbsentTexts) {
    EXPECT_TRUE(raise_trap(nullptr, 4, 0, 0, 0, "t", "m"));
    EXPECT_TRUE(raise_dispatch_miss(nullptr, 0, 0));
    EXPECT_TRUE(raise_unresolved_boundary(nullptr, nullptr, 0, 0));
    machine_ptr m = make_machine();
    EXPECT_TRUE(raise_trap(m.get(), 4, kNoBank, 1, 2, nullptr, nullptr));
    EXPECT_EQ(m->trap.code, 4);
    EXPECT_TRUE(m->trap.tag.empty());
    EXPECT_TRUE(m->trap.message.empty());
}

// A null machine reports kind 7, bus_fault. Otherwise a recorded trap code decides the kind (6
// gives 5), and with code 0 the stored last_trap_kind is returned.
TEST(Traps, LastTrapKind) {
    EXPECT_EQ(core_last_trap_kind(nullptr), 7);
    machine_ptr m = make_machine();
    EXPECT_EQ(core_last_trap_kind(m.get()), 0);
    m->trap.code = 6;
    EXPECT_EQ(core_last_trap_kind(m.get()), 5);
    m->last_trap_kind = 8;  // a run that used up its budget, no trap recorded
    m->trap.code = 0;
    EXPECT_EQ(core_last_trap_kind(m.get()), 8);
}

// One read of $8000 meets two traps: the unknown R6 and an A12 rise with unknown IRQ state during
// the PPU dots of the same bus cycle. The record must be the A12 one, with a pattern-table address
// and no bank, and the R6 trap must not replace it.
TEST(Traps, TwoTrapsInOneBusCycleKeepTheFirst) {
    machine_ptr m = make_attached_machine();
    mmc3_block& r = m->mmc3;
    // Mode 0 with R6 unknown: a read of $8000 traps. CHR and mirroring are
    // known, but the IRQ state is not: the next qualified A12 rise traps.
    r.bank_select = 0x00;
    r.bank_select_known = true;
    for (int n = 0; n < 6; ++n) r.r_known[n] = true;
    r.mirroring_known = true;
    // A12 has been low since dot 0, so the rise that comes in the sprite fetches counts as
    // qualified.
    r.a12_low = true;
    r.a12_fall_dot = 0;
    m->ppu.ready = true;
    m->ppu.mask = 0x18;  // rendering on
    m->ppu.ctrl = 0x08;  // sprite patterns at $1000: A12 rises in the sprite fetches
    m->ppu.scanline = 10;
    m->ppu.dot = 259;  // the cycle's third dot, 261, fetches a sprite pattern
    uint8_t value;
    EXPECT_FALSE(bus_read(m.get(), 0x8000, "T", &value));
    EXPECT_EQ(m->trap.code, 4);
    EXPECT_EQ(m->trap.message, "qualified MMC3 A12 edge reached with unknown IRQ state");
    EXPECT_GE(m->trap.address, 0x1000);
    EXPECT_LT(m->trap.address, 0x2000);
    EXPECT_EQ(m->trap.bank, kNoBank);
}
