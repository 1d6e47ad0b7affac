// The noise channel: timer, 15-bit shift register and output.
#pragma once

#include <cstdint>

#include "apu/envelope.h"
#include "machine.h"

// One CPU cycle. Short mode takes the feedback from bit 6 instead of bit 1.
inline void noise_timer_step(noise_channel* n) {
    if (n->timer != 0) {
        --n->timer;
    } else {
        const uint16_t feedback = (n->lfsr ^ (n->lfsr >> (n->mode ? 6 : 1))) & 1;
        n->lfsr = static_cast<uint16_t>((n->lfsr >> 1) | (feedback << 14));
        n->timer = n->period;
    }
    n->output = (n->enabled && n->length != 0 && (n->lfsr & 1) == 0) ? envelope_level(&n->envelope) : 0;
}

// A write of $400C-$400F (index 0-3; index 1 changes nothing).
void write_noise_register(noise_channel* n, uint8_t index, uint8_t value);
