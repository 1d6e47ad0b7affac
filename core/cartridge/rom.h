// ROM attach: the exact dump, its PRG payload and the cold reset.
#pragma once

#include <cstdint>

struct core_machine;

bool attach_prg(core_machine* m, const uint8_t* bytes, uint64_t size);
bool cold_reset(core_machine* m);
