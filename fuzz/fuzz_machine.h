// The one attached machine that the snapshot fuzzers load into, and the
// checks that hold whatever the input was.
#pragma once

#include <cstdint>
#include <vector>

#include "core_interface.h"

// Attached to the build's ROM once; aborts when that fails.
core_machine* fuzz_machine();

// The blob of the machine right after attaching.
const std::vector<uint8_t>& baseline_blob();

// The machine's blob; aborts when it is refused.
std::vector<uint8_t> save_or_abort(core_machine* m);

// After a load was accepted: the state must save and load back to the same
// bytes, run a few hundred steps, and again save a blob that loads back.
// The machine ends in the baseline state.
void exercise_loaded_state(core_machine* m);

[[noreturn]] void fuzz_fail(const char* what);
