// Controller ports and the two DMA engines (OAM and DMC).
//
// The ports sit behind the APU's register handlers:
//   apu_write_register, address $4016:  return controller_write(m, value);
//   apu_read_register, $4016 / $4017:   *value = controller_read(m, address - 0x4016);
//                                       return true;
// controller_read takes bits 7-5 from bus.open_bus itself, so the handler
// passes nothing else; a DMC fetch that lands on a port read is settled by
// dmc_dma before the handler runs.
#pragma once

#include <cstdint>

struct core_machine;

void set_buttons(core_machine* m, uint32_t port, uint8_t buttons);
// The $4016 strobe write; always true for a machine.
bool controller_write(core_machine* m, uint8_t value);
// One serial read of port 0 ($4016) or 1 ($4017): open-bus bits 7-5 and the
// port's next bit in bit 0. 0 for a null machine or a port of 2 or more.
uint8_t controller_read(core_machine* m, uint32_t port);
bool oam_dma(core_machine* m, uint8_t page);
void dmc_dma(core_machine* m);
bool dma_read(core_machine* m, uint16_t address, uint8_t* value);
