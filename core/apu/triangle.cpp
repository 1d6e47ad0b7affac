// The triangle channel's linear counter and register writes.
#include "apu/triangle.h"

// A set reload flag takes precedence over counting down, and the flag is cleared only while
// control is off, so with control set the counter is reloaded from reload_value on every
// quarter-frame clock.
void clock_linear_counter(triangle_channel* t) {
    if (t->reload_flag) {
        t->linear_counter = t->reload_value;
    } else if (t->linear_counter != 0) {
        --t->linear_counter;
    }
    if (!t->control) t->reload_flag = false;
}

void write_triangle_register(triangle_channel* t, uint8_t index, uint8_t value) {
    switch (index & 3) {
        case 0:
            t->control = (value & 0x80) != 0;
            t->reload_value = value & 0x7F;
            break;
        case 1:
            break;
        case 2:
            // The 11-bit period keeps its top three bits here: period 0x5AB with value 0x12
            // becomes 0x512.
            t->period = static_cast<uint16_t>((t->period & 0x700) | value);
            break;
        case 3:
            t->period = static_cast<uint16_t>(((value & 7) << 8) | (t->period & 0xFF));
            load_length(&t->length, t->enabled, value);
            t->reload_flag = true;  // also while disabled
            break;
    }
}
