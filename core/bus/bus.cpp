// The CPU address map beyond RAM and PRG: the cycle itself is inline in
// bus.h.
#include "bus/bus.h"

#include "apu/apu.h"
#include "bus/dma.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"

bool bus_read_device(core_machine* m, uint16_t address, uint8_t* value) {
    if (address < 0x4000) return ppu_read_register(m, address, value);
    if (address < 0x4018) return apu_read_register(m, address, value);
    return true;
}

bool bus_write_device(core_machine* m, uint16_t address, uint8_t value) {
    if (address < 0x4000) return ppu_write_register(m, address, value);
    if (address == 0x4014) return oam_dma(m, value);
    if (address < 0x4018) return apu_write_register(m, address, value);
    if (address < 0x8000) return true;
    // The dots owed so far fetched through the old banks and mirroring.
    ppu_settle(m);
    const bool ok = mmc3_write_register(m, address, value);
    ppu_schedule(m);
    return ok;
}

void begin_step(core_machine* m) {
    if (!m) return;
    // Entries past the count are already clear. Field by field: a step logs
    // a handful of entries, too few to pay for a call to memset.
    for (uint64_t i = 0; i < m->bus_log_count; ++i) {
        bus_access& entry = m->bus_log[i];
        entry.cycle = 0;
        entry.address = 0;
        entry.value = 0;
        entry.is_write = false;
        entry.step = nullptr;
    }
    m->bus_log_count = 0;
}
