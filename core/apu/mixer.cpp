// pulse = 95.88 / (8128 / p + 100) and
// tnd = 159.79 / (1 / (t / 8227 + n / 12241 + d / 22638) + 100), scaled by
// 32767, in unsigned 64-bit integers with every division rounding down.
#include "apu/mixer.h"

int16_t mix_levels(uint8_t pulse1, uint8_t pulse2, uint8_t triangle, uint8_t noise, uint8_t dmc) {
    const uint64_t p = uint64_t{pulse1} + pulse2;
    const uint64_t pulse = p == 0 ? 0 : (p * 314169996u) / (p * 10000u + 812800u);
    // The three quotients round down one by one before they are added.
    const uint64_t x = (uint64_t{triangle} << 32) / 8227u + (uint64_t{noise} << 32) / 12241u +
                       (uint64_t{dmc} << 32) / 22638u;
    const uint64_t tnd = x == 0 ? 0 : (x * 523583893u) / (x * 10000u + 429496729600u);
    const uint64_t sum = pulse + tnd;
    return static_cast<int16_t>(sum > 0x7FFF ? 0x7FFF : sum);
}
