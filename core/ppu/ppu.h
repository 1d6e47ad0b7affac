// The picture unit: dot timing, rendering, registers and memory map.
#pragma once

#include <cstdint>

struct core_machine;

void ppu_reset(core_machine* m);
void ppu_dot(core_machine* m);
bool ppu_read_register(core_machine* m, uint16_t address, uint8_t* value);
bool ppu_write_register(core_machine* m, uint16_t address, uint8_t value);
bool ppu_read(core_machine* m, uint16_t address, uint8_t* value);
bool copy_picture(const core_machine* m, uint8_t* out, uint64_t capacity);

// While deferred (inside a frame run) the bus only counts the dots the unit
// owes (ppu_due) until ppu_horizon of them are due, the first dot that could
// change something outside the unit. ppu_settle runs the owed dots, each
// seeing the clocks of its own cycle; every access to the unit, a mapper
// write, an OAM DMA store and a trap settle first, and the accesses that can
// move the horizon schedule afterwards. ppu_defer(m, false) leaves the unit
// up to date and clocked dot by dot again.
void ppu_settle(core_machine* m);
// Settles before a store to OAM, unless no owed dot reads OAM or can trap.
void ppu_settle_for_oam(core_machine* m);
// True when no owed dot can change what a $2002 read sees or does (the
// flags, the vertical-blank race), nor trap: the read may come first.
bool ppu_owed_dots_keep_status(const core_machine* m);
void ppu_schedule(core_machine* m);
void ppu_catch_up(core_machine* m);
void ppu_defer(core_machine* m, bool on);
