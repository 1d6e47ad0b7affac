// The picture unit's share of one bus cycle: three dots, run at once unless
// a frame run defers the unit, which then only counts them until they are
// due.
#pragma once

#include "machine.h"
#include "ppu/ppu.h"

inline void ppu_clock(core_machine* m) {
    if (!m->ppu_deferred) {
        for (int i = 0; i < 3; ++i) {
            ppu_dot(m);
            ++m->clock.ppu_dots;
            m->clock.master += 4;
        }
        return;
    }
    m->clock.ppu_dots += 3;
    m->clock.master += 12;
    m->ppu_due += 3;
    if (m->ppu_due >= m->ppu_horizon) ppu_catch_up(m);
}
