// The CPU bus cycle and address map. Each bus_read or bus_write is exactly
// one CPU cycle: clocks, one APU cycle, three PPU dots, a pending DMC steal,
// then the access.
#pragma once

#include <cstdint>

struct core_machine;

bool bus_read(core_machine* m, uint16_t address, const char* step, uint8_t* value);
bool bus_write(core_machine* m, uint16_t address, uint8_t value, const char* step);
// A clocked cycle with no access (DMA cycles, the cold reset's eight cycles).
void idle_cycle(core_machine* m);
// Empties the per-step bus log.
void begin_step(core_machine* m);
