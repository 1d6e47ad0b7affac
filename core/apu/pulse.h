// The two pulse channels: timer, duty sequence, sweep and output.
#pragma once

#include <cstdint>

#include "apu/envelope.h"
#include "apu/tables.h"
#include "machine.h"

// Recomputes the output level from everything that can mute the channel.
// The sweep's overflow test mutes even while the sweep is disabled; a
// negating sweep never mutes.
inline void update_pulse_output(pulse_channel* p) {
    const bool muted = !p->enabled || p->length == 0 || p->period < 8 ||
                       (!p->sweep_negate && p->period + (p->period >> p->sweep_shift) > 0x7FF) ||
                       kDutyTable[p->duty & 3][p->duty_step & 7] == 0;
    p->output = muted ? 0 : envelope_level(&p->envelope);
}

// One CPU cycle: the timer reloads with twice the period plus one, so a duty
// step lasts 2 * (period + 1) cycles.
inline void pulse_timer_step(pulse_channel* p) {
    if (p->timer == 0) {
        p->duty_step = (p->duty_step - 1) & 7;
        p->timer = static_cast<uint16_t>(p->period * 2 + 1);
    } else {
        --p->timer;
    }
    update_pulse_output(p);
}

// One half-frame clock of the sweep unit; extra is 1 for pulse 1, whose
// negated target is one lower than pulse 2's.
void clock_sweep(pulse_channel* p, uint8_t extra);

// A write of one of the channel's four registers (index 0-3).
void write_pulse_register(pulse_channel* p, uint8_t index, uint8_t value);
