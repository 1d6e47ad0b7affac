// What the headless runner prints: one frame's result, the run's summary
// and the pending trap.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core_interface.h"

struct run_totals {
    uint64_t runs = 0;
    uint64_t completed = 0;
    uint64_t steps = 0;
    uint64_t vblank_start = 0;
    uint64_t vblank_end = 0;
};

void add_run(run_totals& totals, const run_result& r);
void print_frame(std::FILE* out, uint64_t frame, const run_result& r);
void print_summary(std::FILE* out, const run_totals& totals, const run_result& last);
// The trap record's fields, when a trap is pending.
void print_trap(std::FILE* out, const core_machine* m);
