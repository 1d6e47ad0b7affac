// The triangle channel: timer, 32-step sequence and linear counter.
#pragma once

#include <cstdint>

#include "apu/tables.h"
#include "machine.h"

// One CPU cycle. A halted channel holds its last level, and no period is
// too short to play.
inline void triangle_timer_step(triangle_channel* t) {
    if (t->timer != 0) {
        --t->timer;
        return;
    }
    t->timer = t->period;
    if (t->enabled && t->length > 0 && t->linear_counter > 0) {
        t->step = (t->step + 1) & 31;
        t->output = kTriangleTable[t->step];
    }
}

// One quarter-frame clock of the linear counter.
void clock_linear_counter(triangle_channel* t);

// A write of $4008-$400B (index 0-3; index 1 changes nothing).
void write_triangle_register(triangle_channel* t, uint8_t index, uint8_t value);
