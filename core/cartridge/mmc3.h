// The MMC3C mapper on the TGROM board: registers with known flags, PRG bank
// mapping, CHR pages, nametable mirroring and the A12 scanline counter.
// A false result always means a trap is pending.
#pragma once

#include <cstdint>

#include "machine.h"

struct core_machine;

inline constexpr uint16_t kNoPrgBank = 0xFFFF;

bool mmc3_write_register(core_machine* m, uint16_t address, uint8_t value);
bool prg_read(core_machine* m, uint16_t address, uint8_t* value);
bool resolve_prg_bank(core_machine* m, uint16_t address, uint8_t* bank);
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
