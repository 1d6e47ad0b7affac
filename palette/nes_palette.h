// The 64 colours of the NES picture, one per colour index, as 0x00RRGGBB.
#pragma once

#include <cstdint>

extern const uint32_t NesPalette[64];
