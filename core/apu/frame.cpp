// The frame sequencer's clocks and its $4017 write.
#include "apu/frame.h"

#include "apu/envelope.h"
#include "apu/irq.h"
#include "apu/pulse.h"
#include "apu/tables.h"
#include "apu/triangle.h"

// The pulse outputs are refreshed because their envelope level may just have changed; the noise
// output is left alone because noise_timer_step recomputes it every cycle.
void clock_quarter_frame(core_machine* m) {
    apu_block& apu = m->apu;
    clock_envelope(&apu.pulse1.envelope);
    clock_envelope(&apu.pulse2.envelope);
    clock_envelope(&apu.noise.envelope);
    clock_linear_counter(&apu.triangle);
    update_pulse_output(&apu.pulse1);
    update_pulse_output(&apu.pulse2);
}

void clock_half_frame(core_machine* m) {
    apu_block& apu = m->apu;
    clock_length(&apu.pulse1.length, apu.pulse1.envelope.loop);
    clock_length(&apu.pulse2.length, apu.pulse2.envelope.loop);
    clock_length(&apu.triangle.length, apu.triangle.control);
    clock_length(&apu.noise.length, apu.noise.envelope.loop);
    clock_sweep(&apu.pulse1, 1);
    clock_sweep(&apu.pulse2, 0);
}

void apply_frame_write(core_machine* m) {
    frame_sequencer& f = m->apu.frame;
    // Setting 255 marks the write as done, since frame_sequencer_cycle only counts 1-127 down;
    // five-step mode also clocks both units at once on the write.
    f.counter = 0;
    f.five_step = (f.write_value & 0x80) != 0;
    f.irq_inhibit = (f.write_value & 0x40) != 0;
    f.write_delay = 255;
    if (f.irq_inhibit) f.irq_flag = false;
    if (f.five_step) {
        clock_quarter_frame(m);
        clock_half_frame(m);
    }
    update_apu_irq_line(m);
}

void write_frame_register(core_machine* m, uint8_t value) {
    frame_sequencer& f = m->apu.frame;
    f.write_value = value;
    // frame_sequencer_cycle counts this down before it increments the counter, so a write on an
    // even cycle count takes effect in the third APU cycle after it.
    f.write_delay = (m->clock.cpu_cycles & 1) ? 4 : 3;
    f.irq_inhibit = (value & 0x40) != 0;
    if (f.irq_inhibit) f.irq_flag = false;
    update_apu_irq_line(m);
}
