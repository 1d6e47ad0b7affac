// The MMC3C mapper on the TGROM board: registers with known flags, PRG bank
// mapping, CHR pages, nametable mirroring and the A12 scanline counter.
// A false result always means a trap is pending.
#pragma once

#include <cstdint>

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
