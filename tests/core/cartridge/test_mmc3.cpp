// The MMC3 registers, PRG/CHR/nametable mapping, the A12 filter and the IRQ
// counter, with the traps for every register still unknown.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "core/test_rom.h"

namespace {

// Every register write in these tests must be accepted; the ASSERT inside this void helper ends
// the current test at the first refused write and prints its address in hex.
void write(core_machine* m, uint16_t address, uint8_t value) {
    ASSERT_TRUE(mmc3_write_register(m, address, value)) << std::hex << address;
}

// Mapper traps carry no bank and record the CPU's current pc together with the address that was
// being resolved.
void expect_trap(const core_machine* m, uint16_t code, const char* message, uint16_t address) {
    EXPECT_EQ(m->trap.code, code);
    EXPECT_EQ(m->trap.message, message);
    EXPECT_EQ(m->trap.address, address);
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->trap.pc, m->cpu.pc);
}

// Makes every IRQ value known: latch, reload, enable/pending.
void know_irq_state(core_machine* m, uint8_t latch) {
    // $C000 sets the latch, $C001 makes both the counter and the reload flag known, and $E000
    // makes both enabled and pending known, as the decode test checks.
    write(m, 0xC000, latch);
    write(m, 0xC001, 0);
    write(m, 0xE000, 0);
}

}  // namespace

// The register is chosen by the 8 KiB window and address bit 0 alone, so $9FFE and $8002 both
// reach bank select and $C003 reaches reload; each write must mark only its own fields known.
TEST(Mmc3, RegisterDecodeMirrorsThroughEachWindow) {
    const struct {
        uint16_t address;
        uint8_t value;
        const char* what;
    } cases[] = {
        {0x9FFE, 0x46, "bank select"}, {0x8002, 0x46, "bank select"}, {0xBFFE, 0x01, "mirroring"},
        {0xA001, 0x80, "prg ram protect"}, {0xDFFE, 0x20, "irq latch"}, {0xC003, 0x00, "irq reload"},
        {0xFFFE, 0x00, "irq disable"}, {0xE003, 0x00, "irq enable"},
    };
    for (const auto& c : cases) {
        machine_ptr m = make_attached_machine();
        write(m.get(), c.address, c.value);
        const mmc3_block& r = m->mmc3;
        const std::string what = c.what;
        EXPECT_EQ(r.bank_select_known, what == "bank select") << what;
        EXPECT_EQ(r.mirroring_known, what == "mirroring") << what;
        EXPECT_EQ(r.prg_ram_protect_known, what == "prg ram protect") << what;
        EXPECT_EQ(r.irq_latch_known, what == "irq latch") << what;
        // A reload write makes both the counter and the reload flag known.
        EXPECT_EQ(r.irq_counter_known && r.irq_reload_known, what == "irq reload") << what;
        EXPECT_EQ(r.irq_pending_known, what == "irq disable") << what;
        // Disable also makes pending known, while enable makes only the enable flag known.
        EXPECT_EQ(r.irq_enabled_known, what == "irq disable" || what == "irq enable") << what;
        if (what == "bank select") { EXPECT_EQ(r.bank_select, 0x46); }
        if (what == "mirroring") { EXPECT_EQ(r.mirroring, 1); }
        if (what == "prg ram protect") { EXPECT_EQ(r.prg_ram_protect, 0x80); }
        if (what == "irq latch") { EXPECT_EQ(r.irq_latch, 0x20); }
        if (what == "irq reload") { EXPECT_TRUE(r.irq_reload); }
        if (what == "irq enable") { EXPECT_TRUE(r.irq_enabled); }
    }
}

// $9FFF is odd, so it is a bank data write; with no known selector it traps with code 4 and stores
// nothing.
TEST(Mmc3, BankDataNeedsAKnownSelector) {
    machine_ptr m = make_attached_machine();
    EXPECT_FALSE(mmc3_write_register(m.get(), 0x9FFF, 0x05));
    expect_trap(m.get(), 4, "$8001 write requires a known $8000 register selector", 0x9FFF);
    EXPECT_EQ(m->trap.tag, "V06/TGROM-MMC3C");
    EXPECT_FALSE(m->mmc3.r_known[0]);
}

TEST(Mmc3, BankDataStoresTheSelectedRegister) {
    machine_ptr m = make_attached_machine();
    write(m.get(), 0x8000, 0);
    write(m.get(), 0x8003, 0x13);
    EXPECT_EQ(m->mmc3.r[0], 0x12);  // 2 KiB registers drop bit 0
    EXPECT_TRUE(m->mmc3.r_known[0]);
    write(m.get(), 0x8000, 1);
    write(m.get(), 0x8001, 0x07);
    // R1 also drops bit 0 (0x07 becomes 0x06), while R2 onward keep the whole value.
    EXPECT_EQ(m->mmc3.r[1], 0x06);
    write(m.get(), 0x8000, 2);
    write(m.get(), 0x8001, 0x13);
    EXPECT_EQ(m->mmc3.r[2], 0x13);
    write(m.get(), 0x8000, 0xC7);  // only bits 0-2 pick the register
    write(m.get(), 0x8001, 0x81);
    // R7 keeps all eight bits; the bank is cut down only when mapping, as the next test shows with
    // 0xC9.
    EXPECT_EQ(m->mmc3.r[7], 0x81);
}

// With R6 = 0x45 and R7 = 0xC9 the low six bits give banks 5 and 9; $E000 is always bank 63, 62
// sits at $C000 in mode 0 and at $8000 in mode 1, and selector bit 6 swaps R6 and 62 between those
// two windows.
TEST(Mmc3, PrgMappingByMode) {
    machine_ptr m = make_attached_machine();
    write(m.get(), 0x8000, 6);
    write(m.get(), 0x8001, 0x45);
    write(m.get(), 0x8000, 7);
    write(m.get(), 0x8001, 0xC9);
    const struct {
        uint8_t mode_bits;
        uint16_t address;
        uint8_t bank;
    } cases[] = {
        {0x00, 0x8000, 5},  {0x00, 0x9FFF, 5},  {0x00, 0xA000, 9},  {0x00, 0xC000, 62},
        {0x00, 0xDFFF, 62}, {0x00, 0xE000, 63}, {0x40, 0x8000, 62}, {0x40, 0xA000, 9},
        {0x40, 0xC000, 5},  {0x40, 0xFFFF, 63},
    };
    for (const auto& c : cases) {
        // Writing the mode bits together with selector 7 changes only the mode from one case to
        // the next.
        write(m.get(), 0x8000, uint8_t(c.mode_bits | 7));
        // Seeded with 0xEE so that an output the call never wrote cannot pass as a bank.
        uint8_t bank = 0xEE;
        ASSERT_TRUE(resolve_prg_bank(m.get(), c.address, &bank));
        EXPECT_EQ(bank, c.bank) << std::hex << c.address << " mode " << int(c.mode_bits);
        uint8_t value;
        ASSERT_TRUE(prg_read(m.get(), c.address, &value));
        // The byte read must be prg_copy at bank times 8192 plus the offset in the 8 KiB window;
        // for example, $A000 in either mode reads prg_copy[9 * 8192].
        EXPECT_EQ(value, m->prg_copy[c.bank * 8192 + (c.address & 0x1FFF)]);
    }
}

// Each block starts from a fresh attached machine, so only the writes made inside that block are
// known.
TEST(Mmc3, UnknownRegistersTrapOnlyWhereNeeded) {
    {
        machine_ptr m = make_attached_machine();
        uint8_t v;
        ASSERT_TRUE(prg_read(m.get(), 0xFFFC, &v));  // bank 63 needs nothing
        // $8000 needs the mode before any bank register, so this trap names the mode.
        EXPECT_FALSE(prg_read(m.get(), 0x8000, &v));
        expect_trap(m.get(), 4, "MMC3 PRG mode is unknown", 0x8000);
    }
    {
        machine_ptr m = make_attached_machine();
        uint8_t v;
        // $A000-$BFFF maps R7 in both modes, so its trap names R7 even though the mode is unknown
        // as well.
        EXPECT_FALSE(prg_read(m.get(), 0xA000, &v));
        expect_trap(m.get(), 4, "MMC3 R7 is unknown for $A000-$BFFF mapping", 0xA000);
    }
    {
        machine_ptr m = make_attached_machine();
        write(m.get(), 0x8000, 0x00);
        uint8_t bank;
        ASSERT_TRUE(resolve_prg_bank(m.get(), 0xC123, &bank));  // mode 0: R6 not needed
        EXPECT_EQ(bank, 62);
        // In mode 0, $8000 is the R6 window, so R6 is now the missing value.
        EXPECT_FALSE(resolve_prg_bank(m.get(), 0x8123, &bank));
        expect_trap(m.get(), 4, "MMC3 R6 is unknown for mode-0 $8000-$9FFF mapping", 0x8123);
    }
    {
        machine_ptr m = make_attached_machine();
        write(m.get(), 0x8000, 0x40);
        uint8_t bank;
        ASSERT_TRUE(resolve_prg_bank(m.get(), 0x8123, &bank));
        EXPECT_EQ(bank, 62);
        EXPECT_FALSE(resolve_prg_bank(m.get(), 0xC123, &bank));
        expect_trap(m.get(), 4, "MMC3 R6 is unknown for mode-1 $C000-$DFFF mapping", 0xC123);
    }
}

// Without an attached payload even the fixed bank 63 cannot be read; this is a code 5 trap with
// the V01/V06 tag, not a mapper trap.
TEST(Mmc3, PrgReadWithoutPayloadIsBadRom) {
    machine_ptr m = make_machine();
    uint8_t v;
    EXPECT_FALSE(prg_read(m.get(), 0xFFFC, &v));
    expect_trap(m.get(), 5, "exact external 512 KiB PRG payload is not attached", 0xFFFC);
    EXPECT_EQ(m->trap.tag, "V01/V06");
}

// current_prg_bank returns 0xFFFF instead of trapping when pc is below $8000 or the bank there is
// unknown; only $E000 resolves on a fresh machine.
TEST(Mmc3, CurrentPrgBankNeverTraps) {
    machine_ptr m = make_attached_machine();
    const struct {
        uint16_t pc;
        uint16_t bank;
    } unknown[] = {{0x7FFF, 0xFFFF}, {0x8000, 0xFFFF}, {0xA000, 0xFFFF}, {0xC000, 0xFFFF}, {0xE000, 63}};
    for (const auto& c : unknown) {
        m->cpu.pc = c.pc;
        EXPECT_EQ(current_prg_bank(m.get()), c.bank) << std::hex << c.pc;
    }
    write(m.get(), 0x8000, 0x00);
    m->cpu.pc = 0xC000;
    EXPECT_EQ(current_prg_bank(m.get()), 62);
    m->cpu.pc = 0x8000;
    EXPECT_EQ(current_prg_bank(m.get()), 0xFFFF);  // R6 unknown
    m->cpu.pc = 0xA000;
    EXPECT_EQ(current_prg_bank(m.get()), 0xFFFF);  // R7 unknown
    write(m.get(), 0x8000, 0x46);
    // Selector 0x46 sets mode 1 and picks R6; R6 = 0x7F then maps $C000 to 0x7F & 0x3F = 0x3F, and
    // no trap is ever set.
    write(m.get(), 0x8001, 0x7F);
    m->cpu.pc = 0xC000;
    EXPECT_EQ(current_prg_bank(m.get()), 0x3F);
    EXPECT_EQ(m->trap.code, 0);
}

TEST(Mmc3, ChrPagesFollowInversion) {
    machine_ptr m = make_attached_machine();
    uint8_t page;
    // A fresh machine has no bank select, so even $0000 traps on the inversion bit.
    EXPECT_FALSE(resolve_chr_page(m.get(), 0x0000, &page));
    expect_trap(m.get(), 4, "MMC3 CHR inversion mode is unknown", 0x0000);

    m = make_attached_machine();
    const uint8_t regs[6] = {0x02, 0x06, 0x0B, 0x08, 0x09, 0x0A};  // R0..R5
    for (int n = 0; n < 6; ++n) {
        write(m.get(), 0x8000, uint8_t(n));
        write(m.get(), 0x8001, regs[n]);
    }
    const uint8_t clear[8] = {2, 3, 6, 7, 3, 0, 1, 2};  // R0 pair, R1 pair, R2..R5 & 7
    const uint8_t set[8] = {3, 0, 1, 2, 2, 3, 6, 7};
    // Selector bit 7 swaps the halves: when it is clear, R0/R1 fill $0000-$0FFF and R2-R5 fill
    // $1000-$1FFF; when it is set, they trade places, which is why the set table is the clear
    // table shifted by four slots.
    for (int inversion = 0; inversion < 2; ++inversion) {
        write(m.get(), 0x8000, inversion ? 0x80 : 0x00);
        for (int slot = 0; slot < 8; ++slot) {
            // slot * 0x400 + 0x123 probes inside each 1 KiB slot, so the low address bits must not
            // change the page.
            ASSERT_TRUE(resolve_chr_page(m.get(), uint16_t(slot * 0x400 + 0x123), &page));
            EXPECT_EQ(page, inversion ? set[slot] : clear[slot]) << "slot " << slot;
        }
    }
}

TEST(Mmc3, ChrPageNeedsTheChosenRegister) {
    machine_ptr m = make_attached_machine();
    write(m.get(), 0x8000, 2);
    write(m.get(), 0x8001, 0x0B);
    uint8_t page;
    // With inversion clear, $1000 is R2's slot and 0x0B gives page 3; $0800 belongs to R1, which
    // was never written.
    ASSERT_TRUE(resolve_chr_page(m.get(), 0x1000, &page));
    EXPECT_EQ(page, 3);
    EXPECT_FALSE(resolve_chr_page(m.get(), 0x0800, &page));  // R1 unknown
    expect_trap(m.get(), 4, "required MMC3 CHR register is unknown", 0x0800);
}

TEST(Mmc3, NametableMirroring) {
    machine_ptr m = make_attached_machine();
    uint16_t offset;
    // Until $A000 is written, the first nametable access traps, and its V07 tag sets it apart from
    // the V06 mapper traps.
    EXPECT_FALSE(resolve_ciram(m.get(), 0x2000, &offset));
    expect_trap(m.get(), 4, "nametable access requires known MMC3 mirroring latch", 0x2000);
    EXPECT_EQ(m->trap.tag, "V07/TGROM-MMC3C");

    m = make_attached_machine();
    const struct {
        uint8_t mirroring;
        uint16_t address;
        uint16_t offset;
    } cases[] = {
        {1, 0x2000, 0x000}, {1, 0x2400, 0x000}, {1, 0x2800, 0x400}, {1, 0x2C05, 0x405},
        {0, 0x2000, 0x000}, {0, 0x2400, 0x400}, {0, 0x2800, 0x000}, {0, 0x2C05, 0x405},
        {0, 0x3400, 0x400}, {1, 0x3EFF, 0x6FF}, {0, 0x63FF, 0x3FF},
    };
    // Latch 1 sends $2000/$2400 to 0 and $2800/$2C00 to 0x400, while latch 0 pairs $2000 with
    // $2800; $3400 and $3EFF resolve like their $2xxx twins and $63FF like $23FF, and $3EFF is
    // 0x2FF into the fourth table, so latch 1 gives 0x400 + 0x2FF = 0x6FF.
    for (const auto& c : cases) {
        write(m.get(), 0xA000, c.mirroring);
        ASSERT_TRUE(resolve_ciram(m.get(), c.address, &offset));
        EXPECT_EQ(offset, c.offset) << std::hex << c.address << " mirroring " << int(c.mirroring);
    }
}

TEST(Mmc3, RangeGuards) {
    const struct {
        const char* what;
        uint16_t code;
        const char* tag;
        const char* message;
        uint16_t address;
    } cases[] = {
        {"ciram", 8, "V07/PPU", "CIRAM resolution requested outside nametable space", 0x3F00},
        {"a12", 11, "V06/TGROM-MMC3C", "PPU address must be 14-bit for MMC3 A12 observation", 0x4000},
        {"chr", 11, "V06/TGROM-MMC3C", "CHR page resolution requires PPU $0000-$1FFF", 0x2000},
        {"prg", 11, "V06/CPU-BUS", "PRG bank resolution requested outside $8000-$FFFF", 0x7FFF},
    };
    for (const auto& c : cases) {
        machine_ptr m = make_attached_machine();
        // Mode and mirroring are known first, so the only failure left is the range check, each
        // with its own code, tag and message.
        write(m.get(), 0x8000, 0);
        write(m.get(), 0xA000, 0);
        const std::string what = c.what;
        uint16_t offset;
        uint8_t byte;
        bool ok = true;
        if (what == "ciram") ok = resolve_ciram(m.get(), c.address, &offset);
        if (what == "a12") ok = mmc3_observe_a12(m.get(), c.address);
        if (what == "chr") ok = resolve_chr_page(m.get(), c.address, &byte);
        if (what == "prg") ok = resolve_prg_bank(m.get(), c.address, &byte);
        EXPECT_FALSE(ok) << what;
        EXPECT_EQ(m->trap.code, c.code) << what;
        EXPECT_EQ(m->trap.tag, c.tag) << what;
        EXPECT_EQ(m->trap.message, c.message) << what;
        EXPECT_EQ(m->trap.address, c.address) << what;
    }
}

TEST(Mmc3, A12FilterNeedsEightDotsLow) {
    // A rise clocks the counter only if A12 stayed low for at least 8 PPU dots since the first
    // fall, so 7 dots are filtered and 8 are not.
    for (uint64_t low_dots : {7u, 8u}) {
        machine_ptr m = make_attached_machine();
        know_irq_state(m.get(), 5);
        m->clock.ppu_dots = 1000;
        ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x0000));  // fall
        EXPECT_TRUE(m->mmc3.a12_low);
        EXPECT_EQ(m->mmc3.a12_fall_dot, 1000u);
        m->clock.ppu_dots = 1003;
        ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x0FF0));  // still low: the fall stays
        EXPECT_EQ(m->mmc3.a12_fall_dot, 1000u);
        m->clock.ppu_dots = 1000 + low_dots;
        ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x1000));  // rise
        EXPECT_FALSE(m->mmc3.a12_low);
        // know_irq_state left reload set and the counter at 0, so a clock shows up as a reload
        // from latch 5 with the reload flag cleared.
        if (low_dots == 7) {
            EXPECT_TRUE(m->mmc3.irq_reload) << "a filtered edge clocks nothing";
            EXPECT_EQ(m->mmc3.irq_counter, 0);
        } else {
            EXPECT_FALSE(m->mmc3.irq_reload);
            EXPECT_EQ(m->mmc3.irq_counter, 5);  // reloaded from the latch
        }
    }
}

TEST(Mmc3, A12HighWithoutAFallIsNoEdge) {
    machine_ptr m = make_attached_machine();  // IRQ state unknown: an edge would trap
    m->clock.ppu_dots = 500;
    // With no fall on record, a high A12 is no edge, so the unknown IRQ state is never read and
    // nothing traps.
    EXPECT_TRUE(mmc3_observe_a12(m.get(), 0x1FFF));
    EXPECT_EQ(m->trap.code, 0);
}

TEST(Mmc3, QualifiedEdgeWithUnknownIrqStateTraps) {
    machine_ptr m = make_attached_machine();
    write(m.get(), 0xE001, 0);  // enable alone leaves pending unknown
    write(m.get(), 0xC000, 3);
    write(m.get(), 0xC001, 0);
    // Latch and reload are known but pending is not; the 20-dot low period qualifies the rise,
    // which traps with code 4 yet still records A12 as high.
    ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x0000));
    m->clock.ppu_dots += 20;
    EXPECT_FALSE(mmc3_observe_a12(m.get(), 0x1000));
    expect_trap(m.get(), 4, "qualified MMC3 A12 edge reached with unknown IRQ state", 0x1000);
    EXPECT_FALSE(m->mmc3.a12_low);
}

TEST(Mmc3, CounterReloadsDecrementsAndRaisesIrq) {
    machine_ptr m = make_attached_machine();
    know_irq_state(m.get(), 2);
    write(m.get(), 0xE001, 0);
    // One qualified edge: a fall, exactly 8 dots low, then a rise.
    auto edge = [&] {
        ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x0000));
        m->clock.ppu_dots += 8;
        ASSERT_TRUE(mmc3_observe_a12(m.get(), 0x1000));
    };
    // With latch 2 the first edge only reloads to 2, the next two count down to 1 and 0, and
    // reaching 0 while enabled sets pending.
    edge();
    EXPECT_EQ(m->mmc3.irq_counter, 2);
    EXPECT_FALSE(m->mmc3.irq_pending);
    edge();
    EXPECT_EQ(m->mmc3.irq_counter, 1);
    edge();
    EXPECT_EQ(m->mmc3.irq_counter, 0);
    EXPECT_TRUE(m->mmc3.irq_pending);
    write(m.get(), 0xE001, 0);
    EXPECT_TRUE(m->mmc3.irq_pending) << "enable keeps a pending IRQ";
    // $E000 both clears pending and disables.
    write(m.get(), 0xE000, 0);
    EXPECT_FALSE(m->mmc3.irq_pending);
    EXPECT_FALSE(m->mmc3.irq_enabled);

    // A latch of 0 raises the IRQ at every qualified edge.
    write(m.get(), 0xC000, 0);
    write(m.get(), 0xC001, 0);
    write(m.get(), 0xE001, 0);
    for (int i = 0; i < 3; ++i) {
        // Each round clears pending and re-enables before the edge, so a pending flag seen
        // afterward was set by that edge.
        write(m.get(), 0xE000, 0);
        write(m.get(), 0xE001, 0);
        edge();
        EXPECT_TRUE(m->mmc3.irq_pending) << "edge " << i;
    }
}

TEST(Mmc3, PrgRamProtectHasNoOtherEffect) {
    machine_ptr m = make_attached_machine();
    // $A001 only stores its value; no other register becomes known, and $6000 still reads the
    // open-bus value.
    write(m.get(), 0xA001, 0xC0);
    const mmc3_block& r = m->mmc3;
    EXPECT_EQ(r.prg_ram_protect, 0xC0);
    EXPECT_TRUE(r.prg_ram_protect_known);
    EXPECT_FALSE(r.bank_select_known || r.mirroring_known || r.irq_latch_known || r.irq_counter_known ||
                 r.irq_reload_known || r.irq_enabled_known || r.irq_pending_known);
    uint8_t v = 0x11;
    ASSERT_TRUE(bus_read(m.get(), 0x6000, "T", &v));  // still no PRG-RAM behind it
    EXPECT_EQ(v, m->bus.open_bus);
}
