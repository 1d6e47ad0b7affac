// How many CPU cycles from now the audio unit next does more than count its
// timers down: the next cycle (1 and up) on which a sequencer step, a DMC
// timer expiry, a DMC delay or fetch request, or a sample falls.
#pragma once

#include <cstdint>

#include "apu/frame.h"
#include "apu/resampler.h"
#include "machine.h"

inline constexpr uint64_t kNoEvent = ~uint64_t{0};

inline uint64_t earlier(uint64_t a, uint64_t b) { return a < b ? a : b; }

// The next cycle whose counter value the sequencer acts on, or in which a
// pending $4017 write takes effect.
inline uint64_t frame_event_distance(const frame_sequencer& f) {
    uint64_t next = kNoEvent;
    if (f.write_delay != 0 && f.write_delay < 128) next = f.write_delay;
    static constexpr uint32_t four_step[] = {kFirstQuarterFrame, kMidHalfFrame,  kThirdQuarterFrame,
                                             kFourStepIrqFirst,  kFourStepLast,  kFourStepEnd};
    static constexpr uint32_t five_step[] = {kFirstQuarterFrame, kMidHalfFrame, kThirdQuarterFrame,
                                             kFiveStepLast, kFiveStepEnd};
    const uint32_t* values = f.five_step ? five_step : four_step;
    const int count = f.five_step ? 5 : 6;
    // Past the last value the counter runs on until it wraps to 0.
    uint64_t at = (uint64_t{1} << 32) - f.counter + kFirstQuarterFrame;
    for (int i = 0; i < count; ++i) {
        if (values[i] > f.counter) {
            at = values[i] - f.counter;
            break;
        }
    }
    return earlier(next, at);
}

// A DMC with nothing to play and nothing to fetch: its expiries only count
// its bits down (8 after 1), which the fast path works out in one go.
inline bool dmc_idle(const dmc_channel& d) {
    return d.silence && d.buffer_empty && d.remaining == 0 && d.bits >= 1 && d.bits <= 8;
}

// The next cycle in which the DMC does more than count its output timer
// down: the expiry (unless idle), either delay running out, or a fetch
// request.
inline uint64_t dmc_event_distance(const dmc_channel& d) {
    uint64_t next = dmc_idle(d) ? kNoEvent : uint64_t{d.timer} + 1;
    if (d.disable_delay != 0) next = earlier(next, d.disable_delay);
    if (d.start_delay != 0) return earlier(next, d.start_delay);
    if (d.buffer_empty && d.remaining > 0 && !d.dma_pending) return 1;
    return next;
}

// The cycle in which the resampler next mixes.
inline uint64_t sample_distance(const apu_block& apu) {
    if (apu.resample_acc >= kCpuRate) return 1;
    return (kCpuRate - apu.resample_acc + kSampleRate - 1) / kSampleRate;
}

// The next cycle in which the audio unit may change what the rest of the
// machine sees: the IRQ line, a fetch request, or the sample's end by a
// delayed disable. Its own reads and writes bring it up to date anyway.
inline uint64_t visible_event_distance(const core_machine* m) {
    const apu_block& apu = m->apu;
    const dmc_channel& d = apu.dmc;
    if (m->cpu.apu_irq_line != (apu.frame.irq_flag || d.irq_flag)) return 1;
    uint64_t next = frame_event_distance(apu.frame);
    if (d.disable_delay != 0) next = earlier(next, d.disable_delay);
    if (d.start_delay != 0) {
        next = earlier(next, d.start_delay);
    } else if (d.buffer_empty && d.remaining > 0 && !d.dma_pending) {
        return 1;
    }
    // The expiry that empties a full buffer with bytes left asks for one.
    if (!d.buffer_empty && d.remaining > 0) {
        const uint64_t expiries_before = uint8_t(d.bits - 1);
        next = earlier(next, uint64_t{d.timer} + 1 + expiries_before * (uint64_t{d.period} + 1));
    }
    return next;
}
