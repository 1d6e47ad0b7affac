// Audio unit entry points: power-on state and the sample ring's reader only;
// the channels, sequencer and mixer are not built yet (the next piece of
// work replaces this file).
#include <cstring>

#include "apu.h"
#include "machine.h"

void apu_reset(core_machine* m) {
    if (!m) return;
    std::memset(&m->apu, 0, sizeof m->apu);
    m->apu.frame.write_delay = 255;
    m->cpu.apu_irq_line = false;
}

void apu_cycle(core_machine*) {}

bool apu_read_register(core_machine*, uint16_t, uint8_t*) { return true; }

bool apu_write_register(core_machine*, uint16_t, uint8_t) { return true; }

uint64_t audio_ring_count(const core_machine* m) { return m ? m->apu.ring_count : 0; }

uint64_t audio_ring_read(core_machine* m, int16_t* out, uint64_t max) {
    if (!m || !out || max == 0) return 0;
    const uint64_t n = max < m->apu.ring_count ? max : m->apu.ring_count;
    for (uint64_t i = 0; i < n; ++i) {
        out[i] = m->apu.ring[m->apu.ring_read];
        m->apu.ring_read = (m->apu.ring_read + 1) & (kAudioRingSize - 1);
    }
    m->apu.ring_count -= n;
    return n;
}

void dmc_fill_buffer(core_machine*, uint8_t) {}
