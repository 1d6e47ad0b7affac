/*
 * Runs each sample through a DC-blocking high-pass and then a one-pole low-pass. The state is read
 * from the caller's pointers once and written back after the block.
 */
#include "media/audio_filter.h"

void FilterAudioBlock(AudioFilterState state, int16_t* samples, uint64_t count) {
    int32_t previous = *state.Previous;
    int32_t high_pass = *state.HighPass;
    int32_t low_pass = *state.LowPass;
    for (uint64_t i = 0; i < count; ++i) {
        const int32_t x = samples[i];
        // Feedback 32604 / 32768; shifts of negative values round toward
        // minus infinity.
        const int32_t hp = ((high_pass * 32604) >> 15) - previous + x;
        previous = x;
        high_pass = hp;
        // Moves a quarter of the way toward hp: from 0 toward 400 gives 100.
        low_pass = low_pass + ((hp - low_pass) >> 2);
        samples[i] = int16_t(low_pass < -32768 ? -32768 : low_pass > 32767 ? 32767 : low_pass);
    }
    *state.Previous = previous;
    *state.HighPass = high_pass;
    *state.LowPass = low_pass;
}
