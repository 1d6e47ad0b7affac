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

// Counter values (CPU cycles since the sequence began) at which the
// sequencer acts. The four-step sequence raises its interrupt on three
// cycles in a row; each sequence starts over one cycle after its last clock.
inline constexpr uint32_t kFirstQuarterFrame = 7457;
inline constexpr uint32_t kMidHalfFrame = 14913;
inline constexpr uint32_t kThirdQuarterFrame = 22371;
inline constexpr uint32_t kFourStepIrqFirst = 29828;
inline constexpr uint32_t kFourStepLast = 29829;
inline constexpr uint32_t kFourStepEnd = 29830;
inline constexpr uint32_t kFiveStepLast = 37281;
inline constexpr uint32_t kFiveStepEnd = 37282;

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
        case kFirstQuarterFrame:
        case kThirdQuarterFrame:
            clock_quarter_frame(m);
            return;
        case kMidHalfFrame:
            clock_quarter_frame(m);
            clock_half_frame(m);
            return;
        default:
            break;
    }
    if (!f.five_step) {
        switch (counter) {
            case kFourStepIrqFirst:
                raise_frame_irq(&f);
                break;
            case kFourStepLast:
                clock_quarter_frame(m);
                clock_half_frame(m);
                raise_frame_irq(&f);
                break;
            case kFourStepEnd:
                raise_frame_irq(&f);
                f.counter = 0;
                break;
            default:
                break;
        }
    } else if (counter == kFiveStepLast) {
        clock_quarter_frame(m);
        clock_half_frame(m);
    } else if (counter == kFiveStepEnd) {
        f.counter = 0;
    }
}
