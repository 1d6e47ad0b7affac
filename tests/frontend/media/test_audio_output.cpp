// The audio output's states, start-up and rate control, over the layer's
// manual device (the test plays the device's part).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "media/audio_output.h"
#include "media/sdl3/audio_device_mode.h"

namespace {

using sdl_layer::AudioDeviceMode;

// Runs the output over the layer's manual device, where nothing plays unless the test pulls
// samples with Drain; TearDown closes the output and puts the layer back on waveOut.
class AudioOutputTest : public testing::Test {
protected:
    void SetUp() override {
        sdl_layer::SetAudioDeviceMode(AudioDeviceMode::Manual);
        InitAudioOutput(&output);
    }
    void TearDown() override {
        CloseAudioOutput(&output);
        sdl_layer::SetAudioDeviceMode(AudioDeviceMode::WaveOut);
    }

    // Fails the test with the output's own message when the open does not return 1.
    void Open(int volume = 100, int latency = 60) {
        ASSERT_EQ(OpenAudioOutput(&output, volume, latency, message, 384), 1) << message;
    }
    void Queue(size_t count, int16_t value = 1000) {
        const std::vector<int16_t> samples(count, value);
        QueueAudio(&output, samples.data(), samples.size());
    }
    // The stream counts bytes, two per mono 16-bit sample.
    uint32_t Queued() const { return uint32_t(SDL_GetAudioStreamQueued(output.Stream) / 2); }
    // The device takes this many samples out.
    std::vector<int16_t> Drain(size_t count) {
        std::vector<int16_t> out(count);
        sdl_layer::PullAudioStream(output.Stream, out.data(), count);
        return out;
    }
    sdl_layer::AudioDeviceRecord Device() const { return sdl_layer::AudioDeviceState(output.Stream); }
    bool Closed() const {
        // Closed means every byte of the AudioOutput is zero, which is also what InitAudioOutput
        // leaves, as ClosedOutputIgnoresEveryOperation relies on.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&output);
        for (size_t i = 0; i < sizeof output; ++i)
            if (bytes[i]) return false;
        return true;
    }

    AudioOutput output;
    wchar_t message[384] = L"";
};

TEST_F(AudioOutputTest, OpensPausedAndPriming) {
    Open(70, 60);
    EXPECT_NE(output.Stream, nullptr);
    // 60 ms at 48 samples per millisecond.
    EXPECT_EQ(output.TargetSamples, 2880u);
    EXPECT_EQ(output.Ratio, 1.0f);
    EXPECT_EQ(output.AudioStarted, 1u);
    EXPECT_EQ(output.OutputPaused, 1u);
    EXPECT_EQ(output.Priming, 1u);
    EXPECT_TRUE(Device().Paused);
}

struct LatencyCase {
    int latency_ms;
    uint32_t target;
};

class AudioOutputLatency : public AudioOutputTest, public testing::WithParamInterface<LatencyCase> {};

TEST_P(AudioOutputLatency, TargetIsTheClampedLatencyTimes48) {
    Open(100, GetParam().latency_ms);
    EXPECT_EQ(output.TargetSamples, GetParam().target);
}

// Latencies below 20 ms clamp to 20 (960 samples), and latencies above 250 ms clamp to 250 (12000
// samples).
INSTANTIATE_TEST_SUITE_P(Latencies, AudioOutputLatency,
                         testing::Values(LatencyCase{10, 960}, LatencyCase{20, 960}, LatencyCase{60, 2880},
                                         LatencyCase{250, 12000}, LatencyCase{300, 12000}));

struct VolumeCase {
    int volume;
    int16_t expected;  // what 10000 becomes
};

class AudioOutputVolume : public AudioOutputTest, public testing::WithParamInterface<VolumeCase> {};

TEST_P(AudioOutputVolume, GainIsTheClampedPercentage) {
    Open(GetParam().volume, 20);
    ResumeAudioOutput(&output);
    Queue(960, 10000);  // primes; on target, so the ratio stays 1
    EXPECT_EQ(Drain(1)[0], GetParam().expected);
    // The new gain reaches samples already queued: the next pulled 10000 comes out as 5000.
    SetAudioVolume(&output, 50);
    EXPECT_EQ(Drain(1)[0], 5000);
}

// -5 clamps to 0, and 150 clamps to 100.
INSTANTIATE_TEST_SUITE_P(Volumes, AudioOutputVolume,
                         testing::Values(VolumeCase{-5, 0}, VolumeCase{0, 0}, VolumeCase{70, 7000},
                                         VolumeCase{100, 10000}, VolumeCase{150, 10000}));

TEST_F(AudioOutputTest, DeviceStartsOnceHalfTheTargetIsQueued) {
    Open();
    ResumeAudioOutput(&output);
    EXPECT_EQ(output.OutputPaused, 0u);
    EXPECT_EQ(output.Priming, 1u);
    // Half of the 2880 target is 1440, so a queue one sample short keeps the output priming.
    Queue(1439);
    EXPECT_EQ(output.Priming, 1u);
    EXPECT_EQ(Device().Resumes, 0u);
    EXPECT_EQ(output.Ratio, 1.0f) << "no rate control while priming";
    Queue(1);
    EXPECT_EQ(output.Priming, 0u);
    EXPECT_EQ(Device().Resumes, 1u);
    EXPECT_FALSE(Device().Paused);
    // The call that ended the priming ran the rate control: 1440 is short.
    EXPECT_FLOAT_EQ(output.Ratio, 0.999875f);
}

TEST_F(AudioOutputTest, PausedOutputNeverStartsTheDevice) {
    Open();
    // Without ResumeAudioOutput the output stays paused, so even 5000 samples, far past half the
    // target, leave the device untouched.
    Queue(5000);
    EXPECT_EQ(output.Priming, 1u);
    EXPECT_EQ(Device().Resumes, 0u);
    EXPECT_EQ(Queued(), 5000u) << "samples wait in the stream while paused";
}

struct RateCase {
    uint32_t queued;
    float ratio;  // after one step from 1.0
};

class AudioOutputRate : public AudioOutputTest, public testing::WithParamInterface<RateCase> {};

TEST_P(AudioOutputRate, WantedRatioFollowsTheQueueAroundTheTarget) {
    Open(100, 60);  // target 2880, dead band 2736 to 3024
    ResumeAudioOutput(&output);
    Queue(GetParam().queued);  // ends the priming and takes one step
    ASSERT_EQ(output.Priming, 0u);
    EXPECT_FLOAT_EQ(output.Ratio, GetParam().ratio);
}

// The dead band is 2880 ± 144 (5 %). One step below it gives 1 - 0.000125, one step above it gives
// 1 + 0.000125, and inside it the ratio stays 1.
INSTANTIATE_TEST_SUITE_P(QueueLengths, AudioOutputRate,
                         testing::Values(RateCase{1440, 0.999875f}, RateCase{2735, 0.999875f},
                                         RateCase{2736, 1.0f}, RateCase{3024, 1.0f}, RateCase{3025, 1.000125f},
                                         RateCase{12000, 1.000125f}));

TEST_F(AudioOutputTest, RatioApproachesItsBoundAndStaysWithin) {
    Open(100, 20);
    ResumeAudioOutput(&output);
    // 20000 is far above the 960 target, so each queue call pushes the ratio up; 1.0025 is 20
    // steps of 0.000125.
    Queue(20000);
    float previous = output.Ratio;
    for (int i = 0; i < 400; ++i) {
        Queue(1);
        EXPECT_GE(output.Ratio, previous);
        EXPECT_LE(output.Ratio, 1.0025f);
        previous = output.Ratio;
    }
    EXPECT_NEAR(output.Ratio, 1.0025f, 1e-5f);
    // A dry queue pulls it down again, within the lower bound.
    Drain(30000);
    for (int i = 0; i < 400; ++i) Queue(1);
    EXPECT_NEAR(output.Ratio, 0.9975f, 1e-5f);
    EXPECT_GE(output.Ratio, 0.9975f);
}

TEST_F(AudioOutputTest, NothingIsCalledForAnEmptyAppend) {
    Open();
    ResumeAudioOutput(&output);
    Queue(1440);
    const float ratio = output.Ratio;
    // A null buffer and a zero count are both ignored before any rate step.
    QueueAudio(&output, nullptr, 100);
    const int16_t sample = 5;
    QueueAudio(&output, &sample, 0);
    EXPECT_EQ(output.Ratio, ratio);
    EXPECT_EQ(Queued(), 1440u);
}

TEST_F(AudioOutputTest, PauseStopsTheDeviceAndEmptiesTheQueue) {
    Open();
    ResumeAudioOutput(&output);
    Queue(2000);
    PauseAudioOutput(&output);
    EXPECT_TRUE(Device().Paused);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(output.OutputPaused, 1u);
    EXPECT_EQ(output.Priming, 1u);
    // Paused again: no call, the queue stays.
    Queue(300);
    PauseAudioOutput(&output);
    // The device was paused only once, by the first call.
    EXPECT_EQ(Device().Pauses, 1u);
    EXPECT_EQ(Queued(), 300u);
}

TEST_F(AudioOutputTest, ResumeEmptiesTheQueueOnlyWhenPaused) {
    Open();
    Queue(700);
    ResumeAudioOutput(&output);
    EXPECT_EQ(Queued(), 0u);
    // 500 stays under the 1440 half-target, so the device is not started.
    Queue(500);
    ResumeAudioOutput(&output);  // not paused: nothing happens
    EXPECT_EQ(Queued(), 500u);
    EXPECT_EQ(Device().Resumes, 0u) << "resuming the output leaves the device to QueueAudio";
}

TEST_F(AudioOutputTest, ClearWhilePlayingPrimesAgainOnTheRunningDevice) {
    Open();
    ResumeAudioOutput(&output);
    Queue(2880);
    ASSERT_EQ(output.Priming, 0u);
    const float ratio = output.Ratio;
    // Clearing drops the queue and restarts priming without pausing the device.
    ClearAudioOutput(&output);
    EXPECT_EQ(Queued(), 0u);
    EXPECT_EQ(output.Priming, 1u);
    EXPECT_EQ(output.OutputPaused, 0u);
    EXPECT_FALSE(Device().Paused) << "the device goes on running";
    Queue(1000);
    EXPECT_EQ(output.Ratio, ratio) << "no rate control while priming";
    Queue(440);
    EXPECT_EQ(output.Priming, 0u);
    // The second resume comes from reaching 1000 + 440 = 1440 again.
    EXPECT_EQ(Device().Resumes, 2u);
}

TEST_F(AudioOutputTest, CloseReleasesEverythingAndAudio) {
    Open();
    CloseAudioOutput(&output);
    EXPECT_TRUE(Closed());
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, 48000};
    // The fixture never starts SDL audio itself, so a failing open here shows that the output
    // released its own start of the subsystem.
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr), nullptr)
        << "the audio subsystem was stopped";
}

TEST_F(AudioOutputTest, OpeningAgainClosesFirst) {
    Open(100, 60);
    Open(100, 100);
    // 100 ms gives 4800 samples; the first open's settings are gone.
    EXPECT_EQ(output.TargetSamples, 4800u);
    CloseAudioOutput(&output);
    const SDL_AudioSpec spec{SDL_AUDIO_S16LE, 1, 48000};
    EXPECT_EQ(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &spec, nullptr, nullptr), nullptr)
        << "only one start of the audio subsystem was held";
}

TEST_F(AudioOutputTest, MissingDeviceFailsWithSdlsReason) {
    sdl_layer::SetAudioDeviceMode(AudioDeviceMode::Unavailable);
    EXPECT_EQ(OpenAudioOutput(&output, 70, 60, message, 384), 0);
    // The message is the output's prefix followed by SDL's own error text.
    EXPECT_EQ(std::wstring(message),
              L"Unable to open audio output: Couldn't open audio device: no playback device is available");
    // A failed open leaves the output zeroed.
    EXPECT_TRUE(Closed());
}

TEST_F(AudioOutputTest, ClosedOutputIgnoresEveryOperation) {
    PauseAudioOutput(&output);
    ResumeAudioOutput(&output);
    ClearAudioOutput(&output);
    SetAudioVolume(&output, 50);
    Queue(100);
    EXPECT_TRUE(Closed());
    // Every call accepts a null output, and opening one returns 0.
    PauseAudioOutput(nullptr);
    QueueAudio(nullptr, nullptr, 0);
    CloseAudioOutput(nullptr);
    EXPECT_EQ(OpenAudioOutput(nullptr, 70, 60, message, 384), 0);
}

}  // namespace
