// The 4096-sample ring that holds the 48 kHz samples until they are read.
#pragma once

#include <cstdint>

#include "machine.h"

// Stores one sample; a full ring first drops its oldest sample.
inline void audio_ring_store(core_machine* m, int16_t sample) {
    apu_block& apu = m->apu;
    apu.last_sample = sample;
    if (apu.ring_count == kAudioRingSize) {
        apu.ring_read = (apu.ring_read + 1) & (kAudioRingSize - 1);
        apu.ring_count = kAudioRingSize - 1;
        ++apu.dropped;
    }
    apu.ring[apu.ring_write] = sample;
    apu.ring_write = (apu.ring_write + 1) & (kAudioRingSize - 1);
    ++apu.ring_count;
}
