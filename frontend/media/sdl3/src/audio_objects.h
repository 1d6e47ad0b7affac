// The audio part's objects: a stream of signed 16-bit mono samples at
// 48,000 Hz, and the waveOut device that drains it from its own thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include <SDL3/SDL.h>

#include "media/sdl3/audio_device_mode.h"

namespace sdl_layer {

struct AudioDevice;

constexpr int kAudioRate = 48000;

// True when the queue holds the input for `count` output samples at the
// stream's frequency ratio, so pulling them gives no silence.
bool AudioStreamHolds(SDL_AudioStream* stream, size_t count);

// Takes up to `count` output samples out of the stream; with `pad`, the rest
// of `out` becomes silence. Returns how many came from queued input.
size_t PullAudioStream(SDL_AudioStream* stream, int16_t* out, size_t count, bool pad);

// New input is queued: a device that waits for it looks again.
void WakeAudioDevice(AudioDevice* device);

}  // namespace sdl_layer

struct SDL_AudioStream {
    std::mutex Lock;  // the caller's thread and the device thread share the queue
    // Queued input: a ring that grows when full.
    std::vector<int16_t> Ring;
    size_t Head = 0;
    size_t Count = 0;
    // Position between the queue's first and second sample, 0 to below 1.
    double Phase = 0.0;
    float Gain = 1.0f;
    float Ratio = 1.0f;
    sdl_layer::AudioDevice* Device = nullptr;
};
