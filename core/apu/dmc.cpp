// The DMC's registers, its $4015 enable and the completion of a fetch.
#include "apu/dmc.h"

#include "apu/apu.h"
#include "apu/irq.h"
#include "apu/tables.h"

void write_dmc_register(core_machine* m, uint8_t index, uint8_t value) {
    dmc_channel& d = m->apu.dmc;
    switch (index & 3) {
        case 0:
            // The timer is not reset: the new rate starts at the next expiry.
            d.irq_enable = (value & 0x80) != 0;
            d.loop = (value & 0x40) != 0;
            d.rate_index = value & 0x0F;
            d.period = static_cast<uint16_t>(kDmcRates[value & 0x0F] - 1);
            if (!d.irq_enable) d.irq_flag = false;
            update_apu_irq_line(m);
            break;
        case 1:
            d.level = value & 0x7F;
            break;
        case 2:
            d.sample_address = static_cast<uint16_t>(0xC000 | (value << 6));
            break;
        case 3:
            d.sample_length = static_cast<uint16_t>((value << 4) | 1);
            break;
    }
}

void write_dmc_enable(core_machine* m, bool enable) {
    dmc_channel& d = m->apu.dmc;
    const bool odd = (m->clock.cpu_cycles & 1) != 0;
    d.irq_flag = false;
    d.enabled = enable;
    if (!enable) {
        d.disable_delay = odd ? 3 : 2;
    } else if (d.remaining == 0) {
        d.address = d.sample_address;
        d.remaining = d.sample_length;
        d.start_delay = odd ? 3 : 2;
    }
}

void dmc_fill_buffer(core_machine* m, uint8_t byte) {
    if (!m) return;
    apu_catch_up(m);
    dmc_channel& d = m->apu.dmc;
    d.buffer = byte;
    d.buffer_empty = false;
    d.dma_pending = false;
    d.address = d.address == 0xFFFF ? 0x8000 : static_cast<uint16_t>(d.address + 1);
    // Only the fetch of the last byte ends the sample. A $4015 disable that
    // ran out during this fetch's stall has already zeroed remaining: that
    // sample was stopped, so it neither loops nor interrupts.
    const bool last_byte = d.remaining == 1;
    if (d.remaining != 0) --d.remaining;
    if (last_byte) {
        if (d.loop) {
            d.address = d.sample_address;
            d.remaining = d.sample_length;
        } else if (d.irq_enable) {
            d.irq_flag = true;
        }
    }
    update_apu_irq_line(m);
    apu_schedule(m);
}
