// The DMC sample fetch: it steals 3 or 4 CPU cycles from whatever cycle
// finds the request pending, and may cost a controller port one bit.
#include "apu/apu.h"
#include "apu/irq.h"
#include "bus/bus.h"
#include "bus/dma.h"
#include "machine.h"

void dmc_dma(core_machine* m) {
    if (!m || !m->apu.dmc.dma_pending || m->dma.dmc_active) return;
    dma_block& dma = m->dma;
    dma.dmc_active = true;
    if (dma.oam_active) ++dma.dmc_in_oam;

    // The fetch's extra read strobes the port the CPU is about to read.
    if (m->bus.cycle_is_read && (m->bus.address == 0x4016 || m->bus.address == 0x4017) && !m->pad.strobe) {
        const int port = m->bus.address - 0x4016;
        if (m->pad.bits_read[port] < 8) ++m->pad.bits_read[port];
        ++m->pad.read_count;
        ++m->pad.dmc_conflict_count;
    }

    const int stall = (m->clock.cpu_cycles & 1) ? 4 : 3;
    dma.dmc_stall_cycles += stall;
    // dmc_active keeps these cycles' clocking from starting another fetch.
    for (int i = 0; i < stall; ++i) idle_cycle(m);

    uint8_t byte;
    if (!dma_read(m, m->apu.dmc.address, &byte)) {
        dma.dmc_active = false;  // the request stays pending
        return;
    }
    dmc_fill_buffer(m, byte);
    ++dma.dmc_fetches;
    dma.dmc_active = false;
    update_apu_irq_line(m);
}
