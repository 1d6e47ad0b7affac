// The audio unit's power-on state and its work for one CPU cycle.
#include "apu/apu.h"

#include <cstring>

#include "apu/dmc.h"
#include "apu/frame.h"
#include "apu/irq.h"
#include "apu/noise.h"
#include "apu/pulse.h"
#include "apu/resampler.h"
#include "apu/triangle.h"
#include "machine.h"

void apu_reset(core_machine* m) {
    if (!m) return;
    apu_block& apu = m->apu;
    std::memset(&apu, 0, sizeof apu);
    // The noise timer starts at 0, so the first cycle shifts the register to 0x4000.
    apu.noise.period = 3;
    apu.noise.lfsr = 1;
    apu.dmc.period = 427;
    apu.dmc.timer = 427;
    apu.dmc.sample_address = 0xC000;
    apu.dmc.sample_length = 1;
    apu.dmc.buffer_empty = true;
    apu.dmc.bits = 8;
    apu.dmc.silence = true;
    apu.frame.write_delay = 255;
    // The ports keep their live buttons; the open-bus latch stays as it is.
    const uint8_t live[2] = {m->pad.live[0], m->pad.live[1]};
    m->pad = pad_block{};
    m->pad.live[0] = live[0];
    m->pad.live[1] = live[1];
    m->dma = dma_block{};
    m->bus.cycle_is_read = false;
    m->bus.address = 0;
    m->cpu.apu_irq_line = false;
}

void apu_cycle(core_machine* m) {
    if (!m) return;
    apu_block& apu = m->apu;
    ++apu.cycles;
    frame_sequencer_cycle(m);
    pulse_timer_step(&apu.pulse1);
    pulse_timer_step(&apu.pulse2);
    triangle_timer_step(&apu.triangle);
    noise_timer_step(&apu.noise);
    dmc_output_step(&apu.dmc);
    dmc_reader_step(&apu.dmc);
    resample_step(m);
    update_apu_irq_line(m);
}
