// The two small integer filters between the core and the audio output: a
// DC blocker (the core's samples are 0 to 32767, centred well above 0) and
// a one-pole low-pass that softens the top end.
#pragma once

#include <cstdint>

// The filters' state, kept by the caller; all 0 when a game starts and
// after a quick load.
struct AudioFilterState {
    int32_t* Previous;  // the previous raw sample
    int32_t* HighPass;  // the DC blocker's last output
    int32_t* LowPass;   // the low-pass filter's last output, not clamped
};

// Filters the samples in place, in order.
void FilterAudioBlock(AudioFilterState state, int16_t* samples, uint64_t count);
