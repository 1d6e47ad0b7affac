// Sound that reaches the device: Wine plays through ALSA into a file sink
// (48 kHz, mono, signed 16-bit raw), and the tests read back what arrived.
// The ctest entry points ALSA's default device at that file and names it
// in KVX_AUDIO_SINK. The cartridge's own sound is checked the same way in
// test_cartridge_sound.cpp.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "media/audio_filter.h"
#include "media/audio_output.h"
#include "audio_sink.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// A tone that starts away from zero, so its first sample can be found.
std::vector<int16_t> Tone(size_t count, double hertz, double amplitude) {
    std::vector<int16_t> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = int16_t(std::lround(amplitude * std::sin(2.0 * kPi * hertz * double(i) / 48000.0 + 0.5)));
    return samples;
}

size_t FirstNonZero(const std::vector<int16_t>& samples) {
    size_t i = 0;
    while (i < samples.size() && samples[i] == 0) ++i;
    return i;
}

class AudioDeviceTest : public AudioSinkTest {
protected:
    // Opens, plays `samples` at `gain`, closes; returns what reached the sink.
    std::vector<int16_t> PlayThroughStream(const std::vector<int16_t>& samples, float gain) {
        const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, 48000};
        SDL_AudioStream* stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
        EXPECT_NE(stream, nullptr) << SDL_GetError();
        if (!stream) return {};
        SDL_SetAudioStreamGain(stream, gain);
        SDL_PutAudioStreamData(stream, samples.data(), int(samples.size() * 2));
        Sleep(100);
        EXPECT_EQ(SDL_GetAudioStreamQueued(stream), int(samples.size() * 2)) << "a paused device takes nothing";
        SDL_ResumeAudioStreamDevice(stream);
        WaitUntilPlayed(stream);
        SDL_DestroyAudioStream(stream);
        return ReadAudioSink();
    }
};

TEST_F(AudioDeviceTest, StreamSamplesReachTheDeviceUnchanged) {
    const std::vector<int16_t> tone = Tone(9600, 440.0, 12000.0);
    const std::vector<int16_t> played = PlayThroughStream(tone, 1.0f);
    const size_t start = FirstNonZero(played);
    ASSERT_GE(played.size(), start + tone.size()) << "only " << played.size() << " samples reached the device";
    const std::vector<int16_t> heard(played.begin() + long(start), played.begin() + long(start + tone.size()));
    EXPECT_EQ(heard, tone);
    for (size_t i = start + tone.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << "silence after the queue ran dry, sample " << i;
}

TEST_F(AudioDeviceTest, GainReachesTheDevice) {
    const std::vector<int16_t> tone = Tone(4800, 1000.0, 20000.0);
    const std::vector<int16_t> played = PlayThroughStream(tone, 0.5f);
    const size_t start = FirstNonZero(played);
    ASSERT_GE(played.size(), start + tone.size());
    for (size_t i = 0; i < tone.size(); ++i)
        ASSERT_EQ(played[start + i], int16_t(std::lrintf(float(tone[i]) * 0.5f))) << "sample " << i;
}

TEST_F(AudioDeviceTest, AudioOutputPlaysTheFilteredToneAtItsPitch) {
    // A 600 Hz tone in the core's range (0 to 32767, centred at 16384),
    // filtered as the pump filters the core's samples.
    int32_t previous = 0, high_pass = 0, low_pass = 0;
    size_t made = 0;
    const size_t total = 48000 * 3 / 2;
    auto tone_source = [&](int16_t* out, size_t capacity) {
        const size_t count = std::min(capacity, total - made);
        for (size_t i = 0; i < count; ++i, ++made)
            out[i] = int16_t(16384 + std::lround(8000.0 * std::sin(2.0 * kPi * 600.0 * double(made) / 48000.0)));
        FilterAudioBlock({&previous, &high_pass, &low_pass}, out, count);
        return count;
    };
    const std::vector<int16_t> played = WithoutSilence(PlayThroughAudioOutput(70, 60, tone_source));

    // Every sample went through, give or take the rate control's stretch.
    EXPECT_NEAR(double(played.size()), double(total), total * 0.003 + 16);
    ASSERT_GE(played.size(), 48000u);
    // Past the filters' settling, most of a second of the tone: its pitch
    // moves by at most the rate control's quarter percent, and the volume
    // is 70 %.
    const size_t from = 4800;
    EXPECT_NEAR(Frequency(played, from, 38400), 600.0, 600.0 * 0.0025 + 2.0);
    // The low-pass passes 600 Hz at about 0.95 of its amplitude.
    const int peak = Peak(played, from, 38400);
    EXPECT_GT(peak, int(8000 * 0.7 * 0.9));
    EXPECT_LT(peak, int(8000 * 0.7 * 1.02));
}

}  // namespace
