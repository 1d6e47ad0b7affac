/*
 * Drains the core's audio in block-sized reads, filtering each block before queueing it.
 */
#include "game/audio_pump.h"

void PumpCoreAudio(AudioOutput* output, CoreHandle* core, AudioFilterState state) {
    int16_t block[kAudioBlockSamples];
    while (CoreHandleAudioAvailable(core) != 0) {
        const uint64_t count = CoreHandleReadAudio(core, block, kAudioBlockSamples);
        // Stops the loop if a read yields nothing.
        if (count == 0) break;
        FilterAudioBlock(state, block, count);
        QueueAudio(output, block, count);
    }
}
