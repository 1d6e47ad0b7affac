// The two controller ports: button state, strobe and serial shift registers.
#include "bus/dma.h"
#include "machine.h"

namespace {

// Both ports reload their shift registers together.
void latch_ports(core_machine* m) {
    pad_block& pad = m->pad;
    pad.latch[0] = pad.live[0];
    pad.latch[1] = pad.live[1];
    pad.bits_read[0] = 0;
    pad.bits_read[1] = 0;
    ++pad.latch_count;
}

}  // namespace

void set_buttons(core_machine* m, uint32_t port, uint8_t buttons) {
    if (!m || port >= 2) return;
    m->pad.live[port] = buttons;
    if (m->pad.strobe) latch_ports(m);
}

bool controller_write(core_machine* m, uint8_t value) {
    if (!m) return false;
    const bool high = (value & 1) != 0;
    // A rising write latches, and so does the falling edge after it.
    if (high || m->pad.strobe) latch_ports(m);
    m->pad.strobe = high;
    return true;
}

uint8_t controller_read(core_machine* m, uint32_t port) {
    if (!m || port >= 2) return 0;
    pad_block& pad = m->pad;
    uint8_t bit;
    if (pad.strobe) {
        bit = pad.live[port] & 1;
    } else if (pad.bits_read[port] < 8) {
        bit = (pad.latch[port] >> pad.bits_read[port]) & 1;
        ++pad.bits_read[port];
    } else {
        bit = 1;
    }
    ++pad.read_count;
    return static_cast<uint8_t>((m->bus.open_bus & 0xE0) | bit);
}
