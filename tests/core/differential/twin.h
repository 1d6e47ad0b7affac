// Two machines on the test cartridge side by side: one runs the fast core,
// the other the dot-by-dot PPU and cycle-by-cycle APU, and everything either
// can show is compared byte for byte.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/test_rom.h"
#include "machine.h"

// A count from the environment (the long runs), or the default.
inline uint64_t env_count(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text) return fallback;
    return std::strtoull(text, nullptr, 10);
}

struct twin {
    machine_ptr fast_owner;
    machine_ptr reference_owner;
    core_machine* fast;
    core_machine* reference;

    twin();
    core_machine* machine(int i) const { return i == 0 ? fast : reference; }
};

// The snapshot payload, the picture, the audio ring with its indices, the bus
// log of the last step and the last trap kind; the first difference found.
testing::AssertionResult same_state(core_machine* a, core_machine* b);

std::vector<uint8_t> snapshot_of(core_machine* m);
