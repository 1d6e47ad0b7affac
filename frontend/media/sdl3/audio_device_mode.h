// How audio streams reach a device. The program always plays through
// waveOut; tests can open streams on a manual device instead (no waveOut,
// no thread: the test takes the samples itself, so queue lengths are
// exact), or make the next opens fail as a missing device does.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL3/SDL.h>

namespace sdl_layer {

enum class AudioDeviceMode { WaveOut, Manual, Unavailable };

// Applies to streams opened afterwards.
void SetAudioDeviceMode(AudioDeviceMode mode);

// Takes `count` output samples out of the stream as its device would, at
// its frequency ratio and gain, silence once the queue is dry. Returns how
// many came from queued input.
size_t PullAudioStream(SDL_AudioStream* stream, int16_t* out, size_t count);

// What the stream's device has been asked to do.
struct AudioDeviceRecord {
    bool Paused;
    unsigned Pauses;
    unsigned Resumes;
};
AudioDeviceRecord AudioDeviceState(SDL_AudioStream* stream);

}  // namespace sdl_layer
