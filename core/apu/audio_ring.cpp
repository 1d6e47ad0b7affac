// The sample ring's readers.
#include "apu/audio_ring.h"

#include "apu/apu.h"

uint64_t audio_ring_count(const core_machine* m) { return m ? m->apu.ring_count : 0; }

uint64_t audio_ring_read(core_machine* m, int16_t* out, uint64_t max) {
    if (!m || !out || max == 0) return 0;
    apu_block& apu = m->apu;
    // Copies the smaller of max and the held count, oldest first; with 10 samples held and max
    // 4096 it returns 10 and leaves the ring empty.
    const uint64_t n = max < apu.ring_count ? max : apu.ring_count;
    for (uint64_t i = 0; i < n; ++i) {
        out[i] = apu.ring[apu.ring_read];
        // Masking wraps the index only because kAudioRingSize is a power of two.
        apu.ring_read = (apu.ring_read + 1) & (kAudioRingSize - 1);
    }
    apu.ring_count -= n;
    return n;
}
