// A stand-in for the static core, linked in place of it, for answers the
// real core cannot be made to give (refusals, misreported sizes, a failed
// allocation). Tests set `FakeCore` and read back what the adapter passed.
#pragma once

#include <cstdint>
#include <vector>

#include "core_interface.h"

struct FakeCoreState {
    // Answers.
    bool create_fails = false;
    int attach_result = 1;
    int run_return = 1;
    run_result run_gives{};
    int last_trap_kind = 0;
    uint64_t snapshot_size = 0;  // what core_snapshot_size announces
    bool save_fails = false;
    uint64_t save_writes = 0;         // written size reported by a save; 0: the announced size
    std::vector<uint8_t> blob;        // what a save copies out (padded or cut to its size)
    int load_result = 1;

    // What the adapter passed.
    int created = 0;
    int destroyed = 0;
    int run_calls = 0;
    uint8_t run_pad1 = 0, run_pad2 = 0;
    uint64_t run_budget = 0;
    int load_calls = 0;
    std::vector<uint8_t> loaded;
};

extern FakeCoreState FakeCore;

// Clears every answer and record.
void ResetFakeCore();
