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
