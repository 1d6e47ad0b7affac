/*
 * Support for tests that play into the file sink. A fixture serialises those tests across
 * processes with a named mutex and keeps SDL's audio subsystem up for each test. Helper functions
 * play samples through an AudioOutput at the frame rate, wait for the device to drain, and read
 * the sink file back as 16-bit samples. WithoutSilence, Frequency and Peak then measure what was
 * read.
 */
#include "audio_sink.h"

#include <algorithm>
#include <cstdlib>

#include "media/audio_output.h"
#include "support/test_folder.h"

void AudioSinkTest::SetUp() {
    ASSERT_FALSE(AudioSinkPath().empty()) << "KVX_AUDIO_SINK must name the ALSA file sink";
    sink_lock_ = CreateMutexW(nullptr, FALSE, L"KvxMediaAudioSink");
    ASSERT_NE(sink_lock_, nullptr);
    // Waits up to a minute for another process to finish with the sink; an abandoned mutex still
    // gives ownership, and only a timeout fails the test.
    ASSERT_NE(WaitForSingleObject(sink_lock_, 60000), WAIT_TIMEOUT);
    ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
}

void AudioSinkTest::TearDown() {
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    if (sink_lock_) {
        ReleaseMutex(sink_lock_);
        CloseHandle(sink_lock_);
    }
}

std::wstring AudioSinkPath() {
    const char* path = std::getenv("KVX_AUDIO_SINK");
    if (!path || !path[0]) return {};
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH);
    return wide;
}

std::vector<int16_t> ReadAudioSink() {
    const std::vector<uint8_t> bytes = ReadFileBytes(AudioSinkPath());
    std::vector<int16_t> samples(bytes.size() / 2);
    // Samples are little-endian byte pairs, and an odd trailing byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = int16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

// The stream (but for the one sample that a ratio other than 1 keeps to
// interpolate towards), then waveOut's buffers and Wine's own behind them.
void WaitUntilPlayed(SDL_AudioStream* stream) {
    // Polls every 10 ms, for at most 4 s, until no more than one sample (2 bytes) is left queued,
    // then allows 400 ms for the buffers behind the stream.
    for (int i = 0; i < 400 && SDL_GetAudioStreamQueued(stream) > 2; ++i) Sleep(10);
    Sleep(400);
}

std::vector<int16_t> PlayFramesThroughAudioOutput(int volume, int latency_ms, const FrameFeeder& feed) {
    AudioOutput output;
    InitAudioOutput(&output);
    wchar_t message[384] = L"";
    if (OpenAudioOutput(&output, volume, latency_ms, message, 384) != 1) {
        ADD_FAILURE() << "the audio output did not open";
        return {};
    }
    ResumeAudioOutput(&output);
    const ULONGLONG begin = GetTickCount64();
    for (int frame = 0; feed(&output); ++frame) {
        // Frames are paced against the start time rather than the previous sleep, so delays do not
        // build up: frame 0 is due at 16 ms and frame 5 at 100 ms.
        const ULONGLONG due = begin + ULONGLONG(frame + 1) * 1000 / 60;
        const ULONGLONG now = GetTickCount64();
        if (due > now) Sleep(DWORD(due - now));
    }
    EXPECT_EQ(output.Priming, 0u) << "the device started";
    WaitUntilPlayed(output.Stream);
    CloseAudioOutput(&output);
    return ReadAudioSink();
}

std::vector<int16_t> PlayThroughAudioOutput(int volume, int latency_ms, const SampleSource& source) {
    // 800 samples is one 60th of a second at 48 kHz; the same block is reused every frame.
    int16_t block[800];
    return PlayFramesThroughAudioOutput(volume, latency_ms, [&](AudioOutput* output) {
        const size_t count = source(block, 800);
        if (count == 0) return false;
        QueueAudio(output, block, count);
        return true;
    });
}

std::vector<int16_t> WithoutSilence(const std::vector<int16_t>& samples) {
    std::vector<int16_t> sound;
    size_t i = 0;
    while (i < samples.size()) {
        size_t end = i;
        while (end < samples.size() && samples[end] == 0) ++end;
        // A zero run shorter than 8 samples is kept as part of the sound, and longer runs are
        // dropped; the nonzero sample that ends a run is kept either way.
        if (end - i < 8) sound.insert(sound.end(), samples.begin() + long(i), samples.begin() + long(end));
        if (end == samples.size()) break;
        sound.push_back(samples[end]);
        i = end + 1;
    }
    return sound;
}

double Frequency(const std::vector<int16_t>& samples, size_t from, size_t count) {
    int crossings = 0;
    for (size_t i = from + 1; i < from + count; ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) ++crossings;
    // For example, 480 upward crossings in 38400 samples give 480 × 48000 / 38400 = 600 Hz.
    return crossings * 48000.0 / double(count);
}

int Peak(const std::vector<int16_t>& samples, size_t from, size_t count) {
    int peak = 0;
    // Widening to int first lets -32768 count as 32768.
    for (size_t i = from; i < from + count; ++i) peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}
