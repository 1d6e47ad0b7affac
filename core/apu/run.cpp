// The audio unit over many cycles at once: between two events every channel
// only counts its timer down and reloads it, which is worked out in one go;
// the event's own cycle is an ordinary apu_cycle.
#include "apu/apu.h"

#include "apu/audio_ring.h"
#include "apu/events.h"
#include "apu/irq.h"
#include "apu/mixer.h"
#include "apu/noise.h"
#include "apu/pulse.h"
#include "apu/resampler.h"
#include "apu/tables.h"
#include "machine.h"

namespace {

// Timer reloads (expiries) in n cycles of a timer that counts down from
// `timer` and reloads with `reload`; leaves the timer where n cycles leave it.
inline uint32_t advance_timer(uint16_t* timer, uint32_t reload, uint64_t n) {
    if (n <= *timer) {
        *timer = static_cast<uint16_t>(*timer - n);
        return 0;
    }
    const uint64_t after_first = n - *timer - 1;
    // Most spans between two samples hold at most one reload: no division.
    if (after_first <= reload) {
        *timer = static_cast<uint16_t>(reload - after_first);
        return 1;
    }
    const uint64_t span = uint64_t{reload} + 1;
    *timer = static_cast<uint16_t>(reload - after_first % span);
    return static_cast<uint32_t>(1 + after_first / span);
}

// The mix of the current levels; the last one is kept, since levels often
// stand still from one sample to the next.
inline int16_t mix_current(core_machine* m) {
    const apu_block& apu = m->apu;
    const uint64_t key = uint64_t{apu.pulse1.output} | uint64_t{apu.pulse2.output} << 8 |
                         uint64_t{apu.triangle.output} << 16 | uint64_t{apu.noise.output} << 24 |
                         uint64_t{apu.dmc.level} << 32;
    if (key != m->apu_mix_key) {
        m->apu_mix_key = key;
        m->apu_mix = mix_levels(apu.pulse1.output, apu.pulse2.output, apu.triangle.output, apu.noise.output,
                                apu.dmc.level);
    }
    return m->apu_mix;
}

// n cycles in which nothing but the timers moves (n below every event's
// distance, the sample's allowed as the last cycle).
void advance_quiet(core_machine* m, uint64_t n) {
    apu_block& apu = m->apu;
    apu.cycles += n;
    frame_sequencer& f = apu.frame;
    if (f.write_delay != 0 && f.write_delay < 128) f.write_delay = static_cast<uint8_t>(f.write_delay - n);
    f.counter = static_cast<uint32_t>(f.counter + n);

    for (pulse_channel* p : {&apu.pulse1, &apu.pulse2}) {
        const uint32_t reloads = advance_timer(&p->timer, static_cast<uint16_t>(p->period * 2 + 1), n);
        if (reloads != 0) p->duty_step = static_cast<uint8_t>((p->duty_step - reloads) & 7);
        update_pulse_output(p);
    }

    triangle_channel& t = apu.triangle;
    const uint32_t steps = advance_timer(&t.timer, t.period, n);
    if (steps != 0 && t.enabled && t.length > 0 && t.linear_counter > 0) {
        t.step = static_cast<uint8_t>((t.step + steps) & 31);
        t.output = kTriangleTable[t.step];
    }

    noise_channel& z = apu.noise;
    for (uint32_t shifts = advance_timer(&z.timer, z.period, n); shifts != 0; --shifts) {
        const uint16_t feedback = (z.lfsr ^ (z.lfsr >> (z.mode ? 6 : 1))) & 1;
        z.lfsr = static_cast<uint16_t>((z.lfsr >> 1) | (feedback << 14));
    }
    z.output = (z.enabled && z.length != 0 && (z.lfsr & 1) == 0) ? envelope_level(&z.envelope) : 0;

    dmc_channel& d = apu.dmc;
    if (dmc_idle(d)) {
        const uint32_t expiries = advance_timer(&d.timer, d.period, n) % 8;
        d.bits = static_cast<uint8_t>((d.bits + 7 - expiries) % 8 + 1);
    } else {
        d.timer = static_cast<uint16_t>(d.timer - n);
    }
    if (d.disable_delay != 0) d.disable_delay = static_cast<uint8_t>(d.disable_delay - n);
    if (d.start_delay != 0) d.start_delay = static_cast<uint8_t>(d.start_delay - n);

    apu.resample_acc += kSampleRate * n;
    if (apu.resample_acc >= kCpuRate) {
        apu.resample_acc -= kCpuRate;
        audio_ring_store(m, mix_current(m));
    }
    update_apu_irq_line(m);
}

}  // namespace

void apu_run(core_machine* m, uint32_t cycles) {
    if (!m) return;
    apu_block& apu = m->apu;
    while (cycles != 0) {
        const uint64_t event = earlier(frame_event_distance(apu.frame), dmc_event_distance(apu.dmc));
        if (event == 1) {
            apu_cycle(m);
            --cycles;
            continue;
        }
        // Up to the event, in pieces that end at the samples.
        uint64_t quiet = earlier(event - 1, cycles);
        cycles -= static_cast<uint32_t>(quiet);
        while (quiet != 0) {
            const uint64_t piece = earlier(sample_distance(apu), quiet);
            advance_quiet(m, piece);
            quiet -= piece;
        }
    }
}
