// The audio unit's share of one bus cycle: one more cycle owed, run at once
// when it is due (always, unless a frame run defers the unit).
#pragma once

#include "apu/apu.h"
#include "machine.h"

inline void apu_clock(core_machine* m) {
    if (++m->apu_due >= m->apu_horizon) apu_catch_up(m);
}
