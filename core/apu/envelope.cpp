// The envelope unit's register bits and its quarter-frame clock.
#include "apu/envelope.h"

// Bit 5 also serves as the length halt, since clock_half_frame passes envelope.loop to
// clock_length.
void write_envelope(envelope_unit* e, uint8_t value) {
    e->loop = (value & 0x20) != 0;
    e->constant_volume = (value & 0x10) != 0;
    e->volume = value & 0x0F;
}

void clock_envelope(envelope_unit* e) {
    if (e->start) {
        e->start = false;
        e->decay = 15;
        e->divider = e->volume;
    } else if (e->divider != 0) {
        // The divider spans volume + 1 clocks, so volume 3 steps decay down every fourth quarter
        // frame.
        --e->divider;
    } else {
        e->divider = e->volume;
        if (e->decay != 0) {
            --e->decay;
        } else if (e->loop) {
            e->decay = 15;
        }
    }
}
