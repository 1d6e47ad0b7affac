// The layer's audio stream on a manual device: what is queued, what the
// device takes out, and how gain and frequency ratio shape it.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "media/sdl3/audio_device_mode.h"

namespace {

using sdl_layer::AudioDeviceMode;
using sdl_layer::PullAudioStream;

class AudioStreamTest : public testing::Test {
protected:
    void SetUp() override {
        // The mode is set before the audio subsystem starts, and TearDown sets WaveOut back, the
        // same mode RefusesWhatTheLayerDoesNotPlay ends in.
        sdl_layer::SetAudioDeviceMode(AudioDeviceMode::Manual);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
        const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, 48000};
        // Signed 16-bit mono at 48000 Hz is the only spec the layer opens (see
        // RefusesWhatTheLayerDoesNotPlay), so one sample is one frame of two bytes.
        stream = SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr);
        ASSERT_NE(stream, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The stream is destroyed before the subsystem quits, the reverse of the order SetUp made
        // them in.
        SDL_DestroyAudioStream(stream);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdl_layer::SetAudioDeviceMode(AudioDeviceMode::WaveOut);
    }

    void Put(const std::vector<int16_t>& samples) {
        // The length is in bytes, two for each sample; an odd count is refused as a partial frame
        // (see RefusesBadArguments).
        ASSERT_TRUE(SDL_PutAudioStreamData(stream, samples.data(), int(samples.size() * 2)));
    }
    std::vector<int16_t> Pull(size_t count) {
        // Prefilled with 12345 so that a slot the pull leaves unwritten shows up in a comparison
        // instead of passing as a plausible value.
        std::vector<int16_t> out(count, 12345);
        // The returned count is ignored here; DryQueueGivesSilence checks it.
        PullAudioStream(stream, out.data(), count);
        return out;
    }

    SDL_AudioStream* stream = nullptr;
};

TEST_F(AudioStreamTest, OpensPausedAndCountsQueuedBytes) {
    EXPECT_TRUE(sdl_layer::AudioDeviceState(stream).Paused);
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 0);
    Put(std::vector<int16_t>(1000, 7));
    Put(std::vector<int16_t>(24, 7));
    // The queue is counted in bytes and summed across puts: (1000 + 24) samples times 2 bytes is
    // 2048.
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 2048);
}

TEST_F(AudioStreamTest, RatioOnePassesSamplesThroughInOrder) {
    std::vector<int16_t> in(6000);
    // 37 is odd, so the 6000 values, kept modulo 65536 by the int16_t conversion, are all
    // distinct, and any loss, repeat or reordering changes the comparison.
    for (size_t i = 0; i < in.size(); ++i) in[i] = int16_t(i * 37 - 30000);
    Put(in);  // more than the ring's first size: it grows
    EXPECT_EQ(Pull(6000), in);
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 0);
}

TEST_F(AudioStreamTest, DryQueueGivesSilence) {
    Put({100, 200});
    std::vector<int16_t> out(5, 1);
    // The pull returns how many queued samples it took (2) and fills the rest of the request with
    // zeros.
    EXPECT_EQ(PullAudioStream(stream, out.data(), 5), 2u);
    EXPECT_EQ(out, (std::vector<int16_t>{100, 200, 0, 0, 0}));
}

TEST_F(AudioStreamTest, ClearDropsEverythingQueued) {
    Put(std::vector<int16_t>(500, 9));
    ASSERT_TRUE(SDL_ClearAudioStream(stream));
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 0);
    Put({1, 2, 3});
    // Nothing from before the clear comes out ahead of the new samples.
    EXPECT_EQ(Pull(3), (std::vector<int16_t>{1, 2, 3}));
}

TEST_F(AudioStreamTest, GainScalesAndRounds) {
    ASSERT_TRUE(SDL_SetAudioStreamGain(stream, 0.5f));
    Put({1000, -1000, 3, -3, 32767, -32768});
    // At gain 0.5, 3 gives 1.5, which is rounded away from zero to 2 (and -3 to -2); 32767 gives
    // 16383.5, rounded to 16384; -32768 halves exactly to -16384.
    EXPECT_EQ(Pull(6), (std::vector<int16_t>{500, -500, 2, -2, 16384, -16384}));
    ASSERT_TRUE(SDL_SetAudioStreamGain(stream, 0.0f));
    Put({1000, -1000});
    EXPECT_EQ(Pull(2), (std::vector<int16_t>{0, 0}));
}

TEST_F(AudioStreamTest, GainAboveOneClamps) {
    ASSERT_TRUE(SDL_SetAudioStreamGain(stream, 2.0f));
    Put({20000, -20000, 100});
    // At gain 2, 40000 is clamped to 32767 and -40000 to -32768, while 200 fits unchanged.
    EXPECT_EQ(Pull(3), (std::vector<int16_t>{32767, -32768, 200}));
}

TEST_F(AudioStreamTest, FasterRatioConsumesMoreInputPerOutputSample) {
    ASSERT_TRUE(SDL_SetAudioStreamFrequencyRatio(stream, 2.0f));
    Put({0, 100, 200, 300, 400, 500, 600, 700});
    // At ratio 2 the read position steps by two, so the outputs are inputs 0, 2 and 4; after three
    // outputs the position is at 6, which leaves the last two samples (600 and 700), or 4 bytes,
    // queued.
    EXPECT_EQ(Pull(3), (std::vector<int16_t>{0, 200, 400}));
    EXPECT_EQ(SDL_GetAudioStreamQueued(stream), 2 * 2);
}

TEST_F(AudioStreamTest, SlowerRatioInterpolatesBetweenSamples) {
    ASSERT_TRUE(SDL_SetAudioStreamFrequencyRatio(stream, 0.5f));
    Put({0, 100, 200});
    const std::vector<int16_t> out = Pull(4);
    // At ratio 0.5 the positions are 0, 0.5, 1 and 1.5; the half positions interpolate linearly,
    // so 1.5 lies between 100 and 200 and gives 150.
    EXPECT_EQ(out, (std::vector<int16_t>{0, 50, 100, 150}));
}

TEST_F(AudioStreamTest, SmallRatioChangeKeepsTheSignalCloseAndShiftsConsumption) {
    ASSERT_TRUE(SDL_SetAudioStreamFrequencyRatio(stream, 1.0025f));
    std::vector<int16_t> ramp(4000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
    Put(ramp);
    const std::vector<int16_t> out = Pull(3000);
    EXPECT_NEAR(out[2999], 2999 * 1.0025, 1.0);
    // The ramp's value equals its index, so output k reads position k × 1.0025, and output 2999 is
    // near 3006.5; about 3007.5 samples are consumed, which leaves about 992.5 queued, counted in
    // samples here as bytes / 2.
    EXPECT_NEAR(SDL_GetAudioStreamQueued(stream) / 2, 4000 - 3000 * 1.0025, 1.5);
}

TEST_F(AudioStreamTest, RefusesBadArguments) {
    EXPECT_FALSE(SDL_SetAudioStreamFrequencyRatio(stream, 0.0f));
    EXPECT_EQ(std::string(SDL_GetError()), "Frequency ratio must be between 0.01 and 100");
    EXPECT_FALSE(SDL_SetAudioStreamFrequencyRatio(stream, 101.0f));
    EXPECT_FALSE(SDL_SetAudioStreamGain(stream, -1.0f));
    EXPECT_EQ(std::string(SDL_GetError()), "Parameter 'gain' is invalid");
    const int16_t sample = 1;
    EXPECT_FALSE(SDL_PutAudioStreamData(stream, &sample, 1));
    EXPECT_EQ(std::string(SDL_GetError()), "Can't add partial sample frames");
    // For a null stream the byte count comes back as -1 instead of a size.
    EXPECT_EQ(SDL_GetAudioStreamQueued(nullptr), -1);
    EXPECT_EQ(std::string(SDL_GetError()), "Parameter 'stream' is invalid");
    EXPECT_FALSE(SDL_ClearAudioStream(nullptr));
    EXPECT_FALSE(SDL_ResumeAudioStreamDevice(nullptr));
}

TEST_F(AudioStreamTest, PauseAndResumeReachTheDevice) {
    ASSERT_TRUE(SDL_ResumeAudioStreamDevice(stream));
    EXPECT_FALSE(sdl_layer::AudioDeviceState(stream).Paused);
    ASSERT_TRUE(SDL_PauseAudioStreamDevice(stream));
    const sdl_layer::AudioDeviceRecord record = sdl_layer::AudioDeviceState(stream);
    EXPECT_TRUE(record.Paused);
    // The device record counts each call, so there is one resume and one pause here.
    EXPECT_EQ(record.Resumes, 1u);
    EXPECT_EQ(record.Pauses, 1u);
}

// There is no fixture, so this test starts with audio not initialised, and the first open fails
// before the spec is looked at.
TEST(AudioStreamOpen, RefusesWhatTheLayerDoesNotPlay) {
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, 48000};
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Audio subsystem is not initialized");

    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
    const SDL_AudioSpec stereo{SDL_AUDIO_S16LE, 2, 48000};
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &stereo, nullptr, nullptr), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Only signed 16-bit mono audio at 48000 Hz is supported");
    EXPECT_EQ(SDL_OpenAudioDeviceStream(5, &spec, nullptr, nullptr), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Invalid audio device instance ID");

    // In the Unavailable mode a valid spec still fails at the device. The mode and subsystem are
    // then restored, so later tests start as the fixture expects.
    sdl_layer::SetAudioDeviceMode(AudioDeviceMode::Unavailable);
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr), nullptr);
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open audio device: no playback device is available");
    sdl_layer::SetAudioDeviceMode(AudioDeviceMode::WaveOut);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
