// The MMC3C mapper on the TGROM board: registers with known flags, PRG bank
// mapping, CHR pages, nametable mirroring and the A12 scanline counter.
// A false result always means a trap is pending.
#pragma once

#include <cstdint>

#include "machine.h"

struct core_machine;

inline constexpr uint16_t kNoPrgBank = 0xFFFF;

bool mmc3_write_register(core_machine* m, uint16_t address, uint8_t value);

// The trapping ends of resolve_prg_bank and prg_read, out of line: raise the
// trap that says why no bank (no payload) is there; false.
bool prg_bank_unresolved(core_machine* m, uint16_t address, uint8_t* bank);
bool prg_payload_missing(core_machine* m, uint16_t address);

// The physical bank mapped at a CPU address of $8000-$FFFF, or false where
// the registers that choose it are unknown; raises nothing, so a caller that
// only compares banks can leave the trap to resolve_prg_bank.
[[gnu::always_inline]] inline bool mapped_prg_bank(const mmc3_block& r, uint16_t address, uint8_t* bank) {
    if (address >= 0xE000) {
        *bank = 63;
        return true;
    }
    if (address >= 0xA000 && address < 0xC000) {
        if (!r.r_known[7]) [[unlikely]]
            return false;
        *bank = r.r[7] & 0x3F;
        return true;
    }
    if (!r.bank_select_known) [[unlikely]]
        return false;
    const bool mode1 = r.bank_select & 0x40;
    if ((address < 0xA000) == mode1) {
        *bank = 62;
        return true;
    }
    if (!r.r_known[6]) [[unlikely]]
        return false;
    *bank = r.r[6] & 0x3F;
    return true;
}

// Inline, as every bus cycle of code runs it; whatever has no bank goes to
// the trap raiser.
[[gnu::always_inline]] inline bool resolve_prg_bank(core_machine* m, uint16_t address, uint8_t* bank) {
    if (m && bank && address >= 0x8000 && mapped_prg_bank(m->mmc3, address, bank)) [[likely]]
        return true;
    return prg_bank_unresolved(m, address, bank);
}

[[gnu::always_inline]] inline bool prg_read(core_machine* m, uint16_t address, uint8_t* value) {
    if (!m || !value) return false;
    if (!m->prg.data || m->prg.size != kPrgBytes) [[unlikely]]
        return prg_payload_missing(m, address);
    uint8_t bank;
    if (!resolve_prg_bank(m, address, &bank)) return false;
    *value = m->prg.data[bank * kPrgBankBytes + (address & 0x1FFF)];
    return true;
}
// Bank mapped at cpu.pc for reporting, never trapping; kNoPrgBank for none.
uint16_t current_prg_bank(const core_machine* m);
bool resolve_chr_page(core_machine* m, uint16_t address, uint8_t* page);
bool resolve_ciram(core_machine* m, uint16_t address, uint16_t* offset);
bool mmc3_observe_a12(core_machine* m, uint16_t address);

// Clocks the IRQ counter for a rise of A12 that passed the 8-dot filter.
bool mmc3_qualified_a12_edge(core_machine* m, uint16_t address);

// The A12 filter for a 14-bit address accessed at PPU dot count `dot` in CPU
// cycle `cycle`: mmc3_observe_a12 passes the machine's clocks, the picture
// unit's catch-up those of the dot it is running.
inline bool mmc3_see_a12(core_machine* m, uint16_t address, uint64_t dot, uint64_t cycle) {
    mmc3_block& r = m->mmc3;
    if (!(address & 0x1000)) {
        if (!r.a12_low) {
            r.a12_fall_cpu_cycle = cycle;
            r.a12_fall_dot = dot;
            r.a12_low = true;
        }
        return true;
    }
    if (!r.a12_low) return true;
    r.a12_low = false;
    if (dot - r.a12_fall_dot < 8) return true;
    return mmc3_qualified_a12_edge(m, address);
}
