// The running game's sound: an SDL audio stream on the default playback
// device (signed 16-bit, mono, 48,000 Hz). The device starts once half of
// the configured latency is queued; afterwards every append nudges the
// stream's frequency ratio so that the queue stays near that latency.
#pragma once

#include <cstdint>

#include <SDL3/SDL.h>

struct AudioOutput {
    SDL_AudioStream* Stream;
    uint32_t TargetSamples;  // latency in ms (20 to 250) x 48
    float Ratio;             // the frequency ratio last given to the stream
    uint32_t AudioStarted;   // this output holds a start of SDL's audio subsystem
    uint32_t OutputPaused;
    uint32_t Priming;        // waiting for half the target before the device runs
};

// Rate control: a dead band of 3 ms either side of the target, and the
// ratios wanted outside it.
constexpr uint32_t kAudioSamplesPerMs = 48;
constexpr uint32_t kAudioDeadBand = 144;
constexpr float kAudioRatioFast = 1.0025f;
constexpr float kAudioRatioSlow = 0.9975f;
constexpr float kAudioRatioSmoothing = 0.05f;

void InitAudioOutput(AudioOutput* output);
// Opens the stream paused; on 0 the message says which step failed and why.
int OpenAudioOutput(AudioOutput* output, int volume_percent, int latency_ms, wchar_t* message, int message_length);
void CloseAudioOutput(AudioOutput* output);
void PauseAudioOutput(AudioOutput* output);
// Empties the queue; the device itself starts again from QueueAudio.
void ResumeAudioOutput(AudioOutput* output);
void ClearAudioOutput(AudioOutput* output);
void QueueAudio(AudioOutput* output, const int16_t* samples, uint64_t count);
void SetAudioVolume(AudioOutput* output, int volume_percent);
// "<text>: <SDL's error>", cut to the buffer and always terminated.
void FormatAudioError(wchar_t* message, int message_length, const wchar_t* text);
