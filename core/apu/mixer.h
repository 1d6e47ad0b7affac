// The channel mixer: the 2A03's non-linear mix in fixed point, 0 to 32767.
#pragma once

#include <cstdint>

int16_t mix_levels(uint8_t pulse1, uint8_t pulse2, uint8_t triangle, uint8_t noise, uint8_t dmc);
