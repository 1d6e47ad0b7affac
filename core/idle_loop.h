// Waiting loops skipped by whole rounds. Two steps that read only RAM and
// PRG, write nothing and come back to where they began with the same
// registers repeat themselves exactly, bus cycles and all, while nothing
// outside them changes: a round adds the same cycles to every clock and
// leaves the same bus log, shifted in time. The picture and audio units only
// count owed work meanwhile, so rounds are skipped up to (never across) the
// next moment either could act, and never past the step budget.
#pragma once

#include <cstdint>

#include "machine.h"

// What the run loop remembers of the last step boundaries.
struct idle_watch {
    struct boundary {
        uint64_t cycles;
        cpu_block cpu;
        bool quiet;  // the step before it read only RAM and PRG, one access a cycle
    };
    boundary last[2];
    int seen;
};

// Starts a watch at the machine's current step boundary.
void idle_watch_start(core_machine* m, idle_watch* w);

// Notes the step just run; when it and the one before were one round of a
// waiting loop, skips whole rounds (at most `steps_left` steps) and returns
// how many steps they were.
uint64_t idle_skip(core_machine* m, idle_watch* w, uint64_t steps_left);
