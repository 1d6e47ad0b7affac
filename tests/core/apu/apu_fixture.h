// A machine for audio-unit tests, clocked the way the bus clocks it (the
// cycle count advances, then the APU runs, then a register access lands)
// but without the PPU or the DMA, so each test sees the APU alone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "apu/apu.h"
#include "machine.h"
#include "core/test_rom.h"

class ApuTest : public testing::Test {
protected:
    machine_ptr owner = make_attached_machine();
    core_machine* m = owner.get();
    apu_block& apu = m->apu;

    void cycle() {
        ++m->clock.cpu_cycles;
        apu_cycle(m);
    }
    void cycles(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) cycle();
    }
    // One CPU write cycle of an APU register.
    void write(uint16_t address, uint8_t value) {
        cycle();
        ASSERT_TRUE(apu_write_register(m, address, value));
    }
    // One CPU read cycle of an APU register.
    uint8_t read(uint16_t address) {
        cycle();
        uint8_t value = m->bus.open_bus;
        EXPECT_TRUE(apu_read_register(m, address, &value));
        return value;
    }
    // Makes the next write cycle land on an even (or odd) cycle count.
    void align_next_cycle(bool even) {
        if (((m->clock.cpu_cycles + 1) % 2 == 0) != even) cycle();
    }
};
