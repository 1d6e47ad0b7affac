// The bus read of the DMA engines: no clocking, no log entry, and the CPU
// bus fields untouched; register reads keep their side effects.
#include "apu/apu.h"
#include "bus/dma.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"

bool dma_read(core_machine* m, uint16_t address, uint8_t* value) {
    if (!m || !value) return false;
    if (address < 0x2000) {
        *value = m->ram[address & 0x07FF];
        return true;
    }
    if (address < 0x4000) return ppu_read_register(m, address, value);
    if (address < 0x4018) {
        *value = m->bus.open_bus;
        return apu_read_register(m, address, value);
    }
    if (address < 0x8000) {
        *value = m->bus.open_bus;
        return true;
    }
    if (!m->prg.data || m->prg.size != kPrgBytes) return false;
    uint8_t bank;
    if (!resolve_prg_bank(m, address, &bank)) return false;
    *value = m->prg.data[bank * kPrgBankBytes + (address & 0x1FFF)];
    return true;
}
