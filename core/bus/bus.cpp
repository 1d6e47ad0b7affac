// The CPU bus cycle and the CPU address map.
#include "bus/bus.h"

#include "apu/apu.h"
#include "apu/clock.h"
#include "bus/dma.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/clock.h"
#include "ppu/ppu.h"

namespace {

// Steps shared by every cycle: counters, one APU cycle, three PPU dots and
// a pending DMC steal, which therefore lands before the cycle's own access.
inline void clock_cycle(core_machine* m) {
    ++m->clock.cpu_cycles;
    ++m->clock.cpu_cycles_copy_a;
    ++m->clock.cpu_cycles_copy_b;
    apu_clock(m);
    ppu_clock(m);
    if (m->apu.dmc.dma_pending && !m->dma.dmc_active) dmc_dma(m);
}

inline void log_access(core_machine* m, uint16_t address, uint8_t value, bool is_write,
                       const char* step) {
    if (m->bus_log_count >= kBusLogCapacity) return;
    bus_access& entry = m->bus_log[m->bus_log_count++];
    entry.cycle = m->clock.cpu_cycles;
    entry.address = address;
    entry.value = value;
    entry.is_write = is_write;
    entry.step = step;
}

}  // namespace

bool bus_read(core_machine* m, uint16_t address, const char* step, uint8_t* value) {
    if (!m || !value) return false;
    // Set before the clocking: a DMC steal in this cycle looks at them.
    m->bus.cycle_is_read = true;
    m->bus.address = address;
    clock_cycle(m);
    uint8_t read = m->bus.open_bus;
    bool ok = true;
    if (address < 0x2000) {
        read = m->ram[address & 0x07FF];
    } else if (address < 0x4000) {
        ok = ppu_read_register(m, address, &read);
    } else if (address < 0x4018) {
        ok = apu_read_register(m, address, &read);
    } else if (address >= 0x8000) {
        ok = prg_read(m, address, &read);
    }
    m->bus.cycle_is_read = false;
    if (ok) m->bus.open_bus = read;
    log_access(m, address, read, false, step);
    *value = read;
    return ok && !trap_pending(m);
}

bool bus_write(core_machine* m, uint16_t address, uint8_t value, const char* step) {
    if (!m) return false;
    m->bus.cycle_is_read = false;
    m->bus.address = address;
    clock_cycle(m);
    m->bus.open_bus = value;
    bool ok = true;
    if (address < 0x2000) {
        m->ram[address & 0x07FF] = value;
    } else if (address < 0x4000) {
        ok = ppu_write_register(m, address, value);
    } else if (address == 0x4014) {
        ok = oam_dma(m, value);
    } else if (address < 0x4018) {
        ok = apu_write_register(m, address, value);
    } else if (address >= 0x8000) {
        // The dots owed so far fetched through the old banks and mirroring.
        ppu_settle(m);
        ok = mmc3_write_register(m, address, value);
        ppu_schedule(m);
    }
    log_access(m, address, value, true, step);
    return ok && !trap_pending(m);
}

void idle_cycle(core_machine* m) {
    if (!m) return;
    clock_cycle(m);
}

void begin_step(core_machine* m) {
    if (!m) return;
    // Entries past the count are already clear.
    for (uint64_t i = 0; i < m->bus_log_count; ++i) m->bus_log[i] = bus_access{};
    m->bus_log_count = 0;
}
