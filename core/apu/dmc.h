// The delta-modulation channel: output unit, sample reader and its delays.
#pragma once

#include <cstdint>

#include "machine.h"

// One CPU cycle of the output unit: at each timer expiry one bit of the
// shift register moves the level by 2 (kept within 0-127); after eight bits
// the sample buffer refills the shift register and a fetch is requested.
inline void dmc_output_step(dmc_channel* d) {
    if (d->timer != 0) {
        --d->timer;
        return;
    }
    d->timer = d->period;
    if (!d->silence) {
        if (d->shift & 1) {
            if (d->level <= 125) d->level += 2;
        } else if (d->level >= 2) {
            d->level -= 2;
        }
        d->shift >>= 1;
    }
    if (--d->bits == 0) {
        d->bits = 8;
        if (d->buffer_empty) {
            d->silence = true;
        } else {
            d->shift = d->buffer;
            d->silence = false;
            d->buffer_empty = true;
            if (d->remaining > 0) d->dma_pending = true;
        }
    }
}

// One CPU cycle of the $4015 disable and start delays, then the fetch
// request for an empty buffer (held back while a start delay still counts).
inline void dmc_reader_step(dmc_channel* d) {
    if (d->disable_delay != 0 && --d->disable_delay == 0) {
        d->remaining = 0;
        d->dma_pending = false;
    }
    if (d->start_delay != 0 && --d->start_delay != 0) return;
    if (d->buffer_empty && d->remaining > 0) d->dma_pending = true;
}

// A write of $4010-$4013 (index 0-3).
void write_dmc_register(core_machine* m, uint8_t index, uint8_t value);

// The DMC part of a $4015 write (bit 4): acknowledges the DMC interrupt and
// starts the sample or schedules the stop, with a delay by cycle parity.
void write_dmc_enable(core_machine* m, bool enable);
