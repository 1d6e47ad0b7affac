// The sprite DMA started by a $4014 write: 256 read-and-write pairs after
// one wait cycle and, on an odd cycle, one alignment cycle.
#include "bus/bus.h"
#include "bus/dma.h"
#include "machine.h"
#include "ppu/ppu.h"

bool oam_dma(core_machine* m, uint8_t page) {
    if (!m) return false;
    dma_block& dma = m->dma;
    ++dma.oam_count;
    const uint64_t start = m->clock.cpu_cycles;
    dma.oam_active = true;
    idle_cycle(m);
    if (start & 1) idle_cycle(m);
    for (int i = 0; i < 256 && !trap_pending(m); ++i) {
        idle_cycle(m);
        uint8_t byte;
        if (!dma_read(m, uint16_t((page << 8) | i), &byte)) {
            dma.oam_active = false;
            return false;
        }
        m->bus.open_bus = byte;
        idle_cycle(m);
        ppu_settle_for_oam(m);
        // Stored whole: unlike $2004, no attribute mask and no rendering skip.
        m->ppu.oam[m->ppu.oam_addr++] = byte;
    }
    dma.oam_cycles += m->clock.cpu_cycles - start;
    dma.oam_active = false;
    return !trap_pending(m);
}
