// The pulse channels' sweep clock and register writes.
#include "apu/pulse.h"

void clock_sweep(pulse_channel* p, uint8_t extra) {
    // The divider counts down first and fires on reaching 0, so with sweep_period p (1-8 from the
    // register) the sweep acts every p half frames; a divider already at 0 wraps to 255.
    p->sweep_divider = static_cast<uint8_t>(p->sweep_divider - 1);
    if (p->sweep_divider == 0) {
        const uint32_t change = p->period >> p->sweep_shift;
        uint32_t target;
        if (p->sweep_negate) {
            // With period 0x100 and shift 1 the change is 0x80, so pulse 1 targets 0x7F and pulse
            // 2 targets 0x80; a negative result becomes 0xFFFF, which the 0x7FF limit then
            // rejects.
            const int32_t lowered = int32_t{p->period} - int32_t(change) - int32_t{extra};
            target = lowered < 0 ? 0xFFFFu : uint32_t(lowered);
        } else {
            target = p->period + change;
        }
        if (p->sweep_enabled && p->sweep_shift != 0 && p->period >= 8 && target <= 0x7FF) {
            p->period = static_cast<uint16_t>(target);
        }
        p->sweep_divider = p->sweep_period;
    }
    // A pending reload overrides the count, even right after the divider fired.
    if (p->sweep_reload) {
        p->sweep_divider = p->sweep_period;
        p->sweep_reload = false;
    }
    update_pulse_output(p);
}

void write_pulse_register(pulse_channel* p, uint8_t index, uint8_t value) {
    switch (index & 3) {
        case 0:
            p->duty = value >> 6;
            write_envelope(&p->envelope, value);
            break;
        case 1:
            p->sweep_reload = true;
            p->sweep_enabled = (value & 0x80) != 0;
            p->sweep_period = static_cast<uint8_t>(((value >> 4) & 7) + 1);
            p->sweep_negate = (value & 0x08) != 0;
            p->sweep_shift = value & 7;
            break;
        case 2:
            // The period has 11 bits: $4002 sets the low eight and $4003 the top three.
            p->period = static_cast<uint16_t>((p->period & 0x700) | value);
            break;
        case 3:
            // The timer keeps counting; only the sequence restarts.
            p->period = static_cast<uint16_t>(((value & 7) << 8) | (p->period & 0xFF));
            load_length(&p->length, p->enabled, value);
            p->duty_step = 0;
            p->envelope.start = true;
            break;
    }
    update_pulse_output(p);
}
