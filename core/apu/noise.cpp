// The noise channel's register writes.
#include "apu/noise.h"

#include "apu/tables.h"

void write_noise_register(noise_channel* n, uint8_t index, uint8_t value) {
    switch (index & 3) {
        case 0:
            write_envelope(&n->envelope, value);
            break;
        case 1:
            break;
        case 2:
            n->mode = (value & 0x80) != 0;
            n->period_index = value & 0x0F;
            // The timer reloads with period and shifts on 0, so storing the table entry minus one
            // shifts the register once every table-entry cycles.
            n->period = static_cast<uint16_t>(kNoisePeriods[value & 0x0F] - 1);
            break;
        case 3:
            load_length(&n->length, n->enabled, value);
            // A length write also restarts the envelope at its next quarter-frame clock.
            n->envelope.start = true;
            break;
    }
}
