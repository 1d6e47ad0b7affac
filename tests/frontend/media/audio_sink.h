// Playing through the audio output into the ALSA file sink of the audio
// device tests, and reading back what the device received.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

struct AudioOutput;

// For tests that play into the sink: they run side by side in processes of
// their own and share the one file, so each holds a named mutex while it
// plays. SDL's audio subsystem runs for the test's length.
class AudioSinkTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

private:
    HANDLE sink_lock_ = nullptr;
};

// Gives up to `capacity` samples into `out` (already filtered as the pump
// filters the core's), 0 when it has no more.
using SampleSource = std::function<size_t(int16_t* out, size_t capacity)>;

// The sink file as KVX_AUDIO_SINK names it; empty when it is not set.
std::wstring AudioSinkPath();
// Everything the device received since it was last opened.
std::vector<int16_t> ReadAudioSink();

// Waits until the device has played what it holds.
void WaitUntilPlayed(SDL_AudioStream* stream);

// Queues one frame's sound into the output; false when there is no more.
using FrameFeeder = std::function<bool(AudioOutput* output)>;

// Opens an AudioOutput, resumes it and feeds it a frame at 60 frames a
// second until the feeder has no more, as the frame tick does; then lets it
// play out, closes it and returns what reached the device. Fails the test
// if the output does not open.
std::vector<int16_t> PlayFramesThroughAudioOutput(int volume, int latency_ms, const FrameFeeder& feed);
// The same with one block of up to 800 samples from the source a frame.
std::vector<int16_t> PlayThroughAudioOutput(int volume, int latency_ms, const SampleSource& source);

// The sink takes samples faster than real time, so a paced source leaves
// stretches of device silence between its blocks; without them the
// stream's output is continuous again.
std::vector<int16_t> WithoutSilence(const std::vector<int16_t>& samples);

// Upward zero crossings per second over samples [from, from + count).
double Frequency(const std::vector<int16_t>& samples, size_t from, size_t count);
int Peak(const std::vector<int16_t>& samples, size_t from, size_t count);
