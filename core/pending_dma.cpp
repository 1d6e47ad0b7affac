// Controller port and DMA entry points: not built yet (the next piece of
// work replaces this file).
#include "dma.h"
#include "machine.h"

void set_buttons(core_machine* m, uint32_t port, uint8_t buttons) {
    if (!m || port >= 2) return;
    m->pad.live[port] = buttons;
}

bool oam_dma(core_machine*, uint8_t) { return true; }

void dmc_dma(core_machine*) {}

bool dma_read(core_machine*, uint16_t, uint8_t*) { return true; }
