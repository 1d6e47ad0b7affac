// The CPU bus cycle and address map. Each bus_read or bus_write is exactly
// one CPU cycle: clocks, one APU cycle, three PPU dots, a pending DMC steal,
// then the access.
//
// The cycle runs for every access the program makes, so it is inlined into
// each caller: RAM and PRG accesses in place; the registers, the open-bus
// window and mapper writes out of line in bus.cpp.
#pragma once

#include <cstdint>

#include "apu/clock.h"
#include "bus/dma.h"
#include "cartridge/mmc3.h"
#include "machine.h"
#include "ppu/clock.h"

// The accesses of $2000-$7FFF: *value comes in as the open bus.
bool bus_read_device(core_machine* m, uint16_t address, uint8_t* value);
// The accesses of $2000 and above.
bool bus_write_device(core_machine* m, uint16_t address, uint8_t value);

// Steps shared by every cycle: counters, one APU cycle, three PPU dots and
// a pending DMC steal, which therefore lands before the cycle's own access.
[[gnu::always_inline]] inline void clock_bus_cycle(core_machine* m) {
    ++m->clock.cpu_cycles;
    ++m->clock.cpu_cycles_copy_a;
    ++m->clock.cpu_cycles_copy_b;
    apu_clock(m);
    ppu_clock(m);
    if (m->apu.dmc.dma_pending && !m->dma.dmc_active) [[unlikely]]
        dmc_dma(m);
}

[[gnu::always_inline]] inline void log_bus_access(core_machine* m, uint16_t address, uint8_t value, bool is_write,
                                                  const char* step) {
    if (m->bus_log_count >= kBusLogCapacity) [[unlikely]]
        return;
    bus_access& entry = m->bus_log[m->bus_log_count++];
    entry.cycle = m->clock.cpu_cycles;
    entry.address = address;
    entry.value = value;
    entry.is_write = is_write;
    entry.step = step;
}

[[gnu::always_inline]] inline bool bus_read(core_machine* m, uint16_t address, const char* step, uint8_t* value) {
    if (!m || !value) return false;
    // Set before the clocking: a DMC steal in this cycle looks at them.
    m->bus.cycle_is_read = true;
    m->bus.address = address;
    clock_bus_cycle(m);
    uint8_t read = m->bus.open_bus;
    bool ok = true;
    if (address < 0x2000) {
        read = m->ram[address & 0x07FF];
    } else if (address >= 0x8000) {
        ok = prg_read(m, address, &read);
    } else {
        ok = bus_read_device(m, address, &read);
    }
    m->bus.cycle_is_read = false;
    if (ok) m->bus.open_bus = read;
    log_bus_access(m, address, read, false, step);
    *value = read;
    return ok && !trap_pending(m);
}

[[gnu::always_inline]] inline bool bus_write(core_machine* m, uint16_t address, uint8_t value, const char* step) {
    if (!m) return false;
    m->bus.cycle_is_read = false;
    m->bus.address = address;
    clock_bus_cycle(m);
    m->bus.open_bus = value;
    bool ok = true;
    if (address < 0x2000) {
        m->ram[address & 0x07FF] = value;
    } else {
        ok = bus_write_device(m, address, value);
    }
    log_bus_access(m, address, value, true, step);
    return ok && !trap_pending(m);
}

// A clocked cycle with no access (DMA cycles, the cold reset's eight cycles).
inline void idle_cycle(core_machine* m) {
    if (!m) return;
    clock_bus_cycle(m);
}

// Empties the per-step bus log.
void begin_step(core_machine* m);
