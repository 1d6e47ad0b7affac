// The frame sequencer: quarter- and half-frame clocks, the frame interrupt
// and the delayed $4017 write.
#pragma once

#include <cstdint>

#include "machine.h"

void clock_quarter_frame(core_machine* m);
void clock_half_frame(core_machine* m);

// Puts a pending $4017 write into effect once its delay has run out.
void apply_frame_write(core_machine* m);

// A CPU write of $4017: the interrupt inhibit acts at once, the mode and the
// counter reset after 3 cycles (even cycle count) or 4 (odd).
void write_frame_register(core_machine* m, uint8_t value);

inline void raise_frame_irq(frame_sequencer* f) {
    if (!f->irq_inhibit) f->irq_flag = true;
}

// One CPU cycle. The caller recomputes the IRQ line at the end of the cycle.
inline void frame_sequencer_cycle(core_machine* m) {
    frame_sequencer& f = m->apu.frame;
    // Only 1-127 count down; 0 and 128-255 mean nothing is pending.
    if (f.write_delay != 0 && f.write_delay < 128 && --f.write_delay == 0) apply_frame_write(m);
    const uint32_t counter = ++f.counter;
    switch (counter) {
        case 7457:
        case 22371:
            clock_quarter_frame(m);
            return;
        case 14913:
            clock_quarter_frame(m);
            clock_half_frame(m);
            return;
        default:
            break;
    }
    if (!f.five_step) {
        switch (counter) {
            case 29828:
                raise_frame_irq(&f);
                break;
            case 29829:
                clock_quarter_frame(m);
                clock_half_frame(m);
                raise_frame_irq(&f);
                break;
            case 29830:
                raise_frame_irq(&f);
                f.counter = 0;
                break;
            default:
                break;
        }
    } else if (counter == 37281) {
        clock_quarter_frame(m);
        clock_half_frame(m);
    } else if (counter == 37282) {
        f.counter = 0;
    }
}
