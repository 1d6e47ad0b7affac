// The envelope unit shared by the pulse and noise channels.
#pragma once

#include <cstdint>

#include "machine.h"

inline uint8_t envelope_level(const envelope_unit* e) {
    return e->constant_volume ? e->volume : e->decay;
}

// The control bits of $4000, $4004 and $400C: loop (also length halt),
// constant volume, and the volume or divider period.
void write_envelope(envelope_unit* e, uint8_t value);

// One quarter-frame clock.
void clock_envelope(envelope_unit* e);
