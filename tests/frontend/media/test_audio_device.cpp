// Sound that reaches the device: Wine plays through ALSA into a file sink
// (48 kHz, mono, signed 16-bit raw), and the tests read back what arrived.
// The ctest entry points ALSA's default device at that file and names it
// in KVX_AUDIO_SINK.
#include <gtest/gtest.h>

#include <windows.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <SDL3/SDL.h>

#include "media/audio_filter.h"
#include "media/audio_output.h"
#include "support/test_folder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

std::wstring SinkPath() {
    const char* path = std::getenv("KVX_AUDIO_SINK");
    if (!path || !path[0]) return {};
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH);
    return wide;
}

std::vector<int16_t> ReadSink() {
    const std::vector<uint8_t> bytes = ReadFileBytes(SinkPath());
    std::vector<int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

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

// Lets the device play what it holds: the stream (but for the one sample
// that a ratio other than 1 keeps to interpolate towards), waveOut's
// buffers and Wine's own buffer behind them.
void WaitUntilPlayed(SDL_AudioStream* stream) {
    for (int i = 0; i < 400 && SDL_GetAudioStreamQueued(stream) > 2; ++i) Sleep(10);
    Sleep(400);
}

class AudioDeviceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(SinkPath().empty()) << "KVX_AUDIO_SINK must name the ALSA file sink";
        // Tests run side by side in processes of their own; one plays at a time.
        sink_lock = CreateMutexW(nullptr, FALSE, L"KvxMediaAudioSink");
        ASSERT_NE(sink_lock, nullptr);
        ASSERT_NE(WaitForSingleObject(sink_lock, 60000), WAIT_TIMEOUT);
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
    }
    void TearDown() override {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (sink_lock) {
            ReleaseMutex(sink_lock);
            CloseHandle(sink_lock);
        }
    }

    HANDLE sink_lock = nullptr;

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
        return ReadSink();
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

// Plays blocks from `source` through an AudioOutput at the frame rate, as
// the frame tick does, and returns what reached the device. The source
// gives up to `capacity` samples a call (0 when it has no more).
std::vector<int16_t> PlayThroughAudioOutput(int volume, int latency_ms,
                                            const std::function<size_t(int16_t*, size_t)>& source) {
    AudioOutput output;
    InitAudioOutput(&output);
    wchar_t message[384] = L"";
    EXPECT_EQ(OpenAudioOutput(&output, volume, latency_ms, message, 384), 1) << "open failed";
    ResumeAudioOutput(&output);
    int16_t block[2048];
    const ULONGLONG begin = GetTickCount64();
    for (int frame = 0;; ++frame) {
        const size_t count = source(block, 800);
        if (count == 0) break;
        QueueAudio(&output, block, count);
        // Hold the pace of 60 frames a second.
        const ULONGLONG due = begin + ULONGLONG(frame + 1) * 1000 / 60;
        const ULONGLONG now = GetTickCount64();
        if (due > now) Sleep(DWORD(due - now));
    }
    EXPECT_EQ(output.Priming, 0u) << "the device started";
    WaitUntilPlayed(output.Stream);
    CloseAudioOutput(&output);
    return ReadSink();
}

// The sink takes samples faster than real time, so a paced source leaves
// stretches of device silence between its blocks; without them the
// stream's output is continuous again.
std::vector<int16_t> WithoutSilence(const std::vector<int16_t>& samples) {
    std::vector<int16_t> sound;
    size_t i = 0;
    while (i < samples.size()) {
        size_t end = i;
        while (end < samples.size() && samples[end] == 0) ++end;
        if (end - i < 8) sound.insert(sound.end(), samples.begin() + long(i), samples.begin() + long(end));
        if (end == samples.size()) break;
        sound.push_back(samples[end]);
        i = end + 1;
    }
    return sound;
}

// Zero crossings upward per second over a stretch of samples.
double Frequency(const std::vector<int16_t>& samples, size_t from, size_t count) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + count; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    return crossings * 48000.0 / double(count);
}

int Peak(const std::vector<int16_t>& samples, size_t from, size_t count) {
    int peak = 0;
    for (size_t i = from; i < from + count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

TEST_F(AudioDeviceTest, AudioOutputPlaysTheFilteredToneAtItsPitch) {
    // A 600 Hz tone in the core's range (0 to 32767, centred at 16384),
    // filtered as the pump filters the core's samples. The cartridge's own
    // sound comes in the same way: a source that reads the core.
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
