// The 48 kHz resampler: a sample whenever an accumulator that gains 48,000
// per CPU cycle reaches the CPU rate, 1,789,773.
#pragma once

#include <cstdint>

#include "apu/mixer.h"
#include "apu/audio_ring.h"
#include "machine.h"

inline constexpr uint64_t kSampleRate = CORE_AUDIO_RATE;
inline constexpr uint64_t kCpuRate = 1789773;

inline void resample_step(core_machine* m) {
    apu_block& apu = m->apu;
    apu.resample_acc += kSampleRate;
    if (apu.resample_acc < kCpuRate) return;
    apu.resample_acc -= kCpuRate;
    audio_ring_store(m, mix_levels(apu.pulse1.output, apu.pulse2.output, apu.triangle.output,
                                   apu.noise.output, apu.dmc.level));
}
