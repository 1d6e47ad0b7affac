// Controller ports and the two DMA engines (OAM and DMC).
#pragma once

#include <cstdint>

struct core_machine;

void set_buttons(core_machine* m, uint32_t port, uint8_t buttons);
bool oam_dma(core_machine* m, uint8_t page);
void dmc_dma(core_machine* m);
bool dma_read(core_machine* m, uint16_t address, uint8_t* value);
