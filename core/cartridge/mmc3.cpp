// The MMC3C mapper. Every register carries a known flag; an operation that
// needs a register never written since power-on traps instead of guessing.
#include "cartridge/mmc3.h"

#include "machine.h"
#include "trap.h"

namespace {

// Raises the unknown-state trap at the current PC with no bank and returns false, so a caller can
// return its result straight through the bool chain.
bool mapper_trap(core_machine* m, uint16_t address, const char* message) {
    raise_trap(m, kTrapUnknownMapperState, kNoBank, m->cpu.pc, address, kTagMapper, message);
    return false;
}

// Like mapper_trap, but the caller picks the trap code and tag.
bool range_trap(core_machine* m, uint16_t code, uint16_t address, const char* tag,
                const char* message) {
    raise_trap(m, code, kNoBank, m->cpu.pc, address, tag, message);
    return false;
}

}  // namespace

bool mmc3_write_register(core_machine* m, uint16_t address, uint8_t value) {
    if (!m) return false;
    mmc3_block& r = m->mmc3;
    // Masking with 0xE001 keeps bits 15-13 and bit 0, so each register repeats across its 8 KiB
    // window: $9FFE acts as $8000 and $9FFF as $8001.
    switch (address & 0xE001) {
        case 0x8000:
            r.bank_select = value;
            r.bank_select_known = true;
            break;
        case 0x8001: {
            // $8001 writes the register named by bank_select bits 2-0, so it traps rather than
            // write an unchosen register when $8000 was never written.
            if (!r.bank_select_known)
                return mapper_trap(m, address, "$8001 write requires a known $8000 register selector");
            const int n = r.bank_select & 7;
            // R0 and R1 are the 2 KiB CHR registers, so their low bit is dropped: value 0x05 is
            // stored as 0x04.
            r.r[n] = n < 2 ? uint8_t(value & 0xFE) : value;
            r.r_known[n] = true;
            break;
        }
        case 0xA000:
            r.mirroring = value & 1;
            r.mirroring_known = true;
            break;
        case 0xA001:
            r.prg_ram_protect = value;
            r.prg_ram_protect_known = true;
            break;
        case 0xC000:
            r.irq_latch = value;
            r.irq_latch_known = true;
            break;
        case 0xC001:
            // $C001 leaves the latch alone; it zeroes the counter and sets irq_reload so the next
            // qualified A12 edge loads irq_latch.
            r.irq_counter = 0;
            r.irq_counter_known = true;
            r.irq_reload = true;
            r.irq_reload_known = true;
            break;
        case 0xE000:
            // $E000 both disables and acknowledges, clearing a pending IRQ as well.
            r.irq_enabled = false;
            r.irq_enabled_known = true;
            r.irq_pending = false;
            r.irq_pending_known = true;
            break;
        case 0xE001:
            r.irq_enabled = true;
            r.irq_enabled_known = true;
            break;
    }
    return true;
}

// Re-derives the failure in the same order mapped_prg_bank checks, so the message names the
// missing register: R7 for $A000-$BFFF, then the unknown PRG mode, then R6.
bool prg_bank_unresolved(core_machine* m, uint16_t address, uint8_t* bank) {
    if (!m || !bank) return false;
    if (address < 0x8000)
        return range_trap(m, kTrapAddressRange, address, "V06/CPU-BUS",
                          "PRG bank resolution requested outside $8000-$FFFF");
    const mmc3_block& r = m->mmc3;
    if (address >= 0xA000 && address < 0xC000)
        return mapper_trap(m, address, "MMC3 R7 is unknown for $A000-$BFFF mapping");
    if (!r.bank_select_known) return mapper_trap(m, address, "MMC3 PRG mode is unknown");
    // The message names the window R6 serves in the current mode: $C000-$DFFF with bit 6 set,
    // $8000-$9FFF with it clear.
    return mapper_trap(m, address,
                       r.bank_select & 0x40 ? "MMC3 R6 is unknown for mode-1 $C000-$DFFF mapping"
                                            : "MMC3 R6 is unknown for mode-0 $8000-$9FFF mapping");
}

bool prg_payload_missing(core_machine* m, uint16_t address) {
    raise_trap(m, kTrapBadPrgPayload, kNoBank, m->cpu.pc, address, kTagRom,
               "exact external 512 KiB PRG payload is not attached");
    return false;
}

// Follows mapped_prg_bank for cpu.pc, but reports kNoPrgBank instead of trapping, also for a PC
// below $8000.
uint16_t current_prg_bank(const core_machine* m) {
    if (!m) return kNoPrgBank;
    const uint16_t pc = m->cpu.pc;
    const mmc3_block& r = m->mmc3;
    if (pc < 0x8000) return kNoPrgBank;
    if (pc >= 0xE000) return 63;
    if (!r.bank_select_known) return kNoPrgBank;
    if (pc >= 0xA000 && pc < 0xC000) return r.r_known[7] ? r.r[7] & 0x3F : kNoPrgBank;
    const bool mode1 = r.bank_select & 0x40;
    // Bank 62 sits in whichever window R6 does not: in mode 0, PC $C123 gives 62; in mode 1, PC
    // $8123 gives 62.
    if ((pc < 0xA000) == mode1) return 62;
    return r.r_known[6] ? r.r[6] & 0x3F : kNoPrgBank;
}

bool resolve_chr_page(core_machine* m, uint16_t address, uint8_t* page) {
    if (!m || !page) return false;
    if (address >= 0x2000)
        return range_trap(m, kTrapAddressRange, address, kTagMapper, "CHR page resolution requires PPU $0000-$1FFF");
    const mmc3_block& r = m->mmc3;
    if (!r.bank_select_known) return mapper_trap(m, address, "MMC3 CHR inversion mode is unknown");
    // slot is the 1 KiB unit, 0-7. Example: $1400 is slot 5, which is R3; with inversion it
    // becomes slot 1, which is R0 with its low bit forced to 1.
    int slot = address >> 10;
    if (r.bank_select & 0x80) slot ^= 4;  // inversion swaps the two pattern-table halves
    // Slots 0-3 are the 2 KiB registers R0/R1, slots 4-7 the 1 KiB R2-R5.
    const int reg = slot < 4 ? slot >> 1 : slot - 2;
    if (!r.r_known[reg]) return mapper_trap(m, address, "required MMC3 CHR register is unknown");
    const uint8_t value = slot < 4 ? uint8_t((r.r[reg] & 0xFE) | (slot & 1)) : r.r[reg];
    *page = value & 7;
    return true;
}

bool resolve_ciram(core_machine* m, uint16_t address, uint16_t* offset) {
    if (!m || !offset) return false;
    uint16_t a = address & 0x3FFF;
    if (a < 0x2000 || a >= 0x3F00)
        return range_trap(m, kTrapNametableRange, address, "V07/PPU", "CIRAM resolution requested outside nametable space");
    // $3000-$3EFF mirrors $2000-$2EFF.
    if (a >= 0x3000) a -= 0x1000;
    if (!m->mmc3.mirroring_known) {
        raise_trap(m, kTrapUnknownMapperState, kNoBank, m->cpu.pc, address, "V07/TGROM-MMC3C",
                   "nametable access requires known MMC3 mirroring latch");
        return false;
    }
    // quarter is the 1 KiB nametable, 0-3. Example: $2805 is quarter 2, which is page 1 and offset
    // 0x405 with mirroring 1, and page 0 and offset 0x005 with mirroring 0.
    const int quarter = (a - 0x2000) >> 10;
    const int page = m->mmc3.mirroring ? quarter >> 1 : quarter & 1;
    *offset = uint16_t(page * 1024 + (a & 0x3FF));
    return true;
}

bool mmc3_observe_a12(core_machine* m, uint16_t address) {
    if (!m) return false;
    // The A12 filter runs with the machine's current dot and CPU cycle counts.
    if (address > 0x3FFF)
        return range_trap(m, kTrapAddressRange, address, kTagMapper, "PPU address must be 14-bit for MMC3 A12 observation");
    return mmc3_see_a12(m, address, m->clock.ppu_dots, m->clock.cpu_cycles);
}

bool mmc3_qualified_a12_edge(core_machine* m, uint16_t address) {
    mmc3_block& r = m->mmc3;
    // The reload, the decrement and the pending decision read all of these, so any one unknown
    // traps before the counter moves.
    if (!r.irq_counter_known || !r.irq_latch_known || !r.irq_reload_known ||
        !r.irq_enabled_known || !r.irq_pending_known)
        return mapper_trap(m, address, "qualified MMC3 A12 edge reached with unknown IRQ state");
    // A zero counter or a pending reload loads irq_latch; otherwise the counter counts down. With
    // latch 3 after $C001, four edges give 3, 2, 1, 0, and the IRQ sets on the fourth if enabled.
    // With latch 0, every edge sets it.
    if (r.irq_counter == 0 || r.irq_reload)
        r.irq_counter = r.irq_latch;
    else
        --r.irq_counter;
    if (r.irq_counter == 0 && r.irq_enabled) r.irq_pending = true;
    r.irq_reload = false;
    return true;
}
