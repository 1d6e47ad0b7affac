// Controller port and DMA entry points: not built yet (the next piece of
// work replaces this file).
#include "dma.h"
#include "machine.h"

bool oam_dma(core_machine*, uint8_t) { return true; }

void dmc_dma(core_machine*) {}

bool dma_read(core_machine*, uint16_t, uint8_t*) { return true; }
