// Sound as a listener hears it: the audio output plays a tone, fed a
// frame's worth at a time at 60 frames a second as the frame tick feeds it,
// into a sink that takes 48,000 frames a second in real time and records a
// zero for every frame that was not there when it was due (see
// tests/paced_sink). Once a start or a resume has had its first 100 ms,
// the sound must run on without a break.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <SDL3/SDL.h>

#include "media/audio_output.h"
#include "support/test_folder.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kRate = 48000;
constexpr int kFrameSamples = 800;  // 1/60 s
constexpr int kSettleSamples = kRate / 10;  // 100 ms after a start or resume
constexpr size_t kLongestGap = kRate / 1000;  // 1 ms
// Silence at least this long lies between two stretches of sound.
constexpr size_t kPauseSamples = kRate / 5;
// A frame this late means that the machine starved this process, and the
// sound with it: a gap that follows such a frame within the sound's delay
// says nothing about the device.
constexpr double kLatestFrame = 0.05;
// A thread of this process that sleeps 1 ms and wakes this late was not
// scheduled: the device thread may have starved with it.
constexpr double kLongestStall = 0.01;
constexpr double kSoundDelay = 0.5;
constexpr int kFirstSeconds = 14;
constexpr int kSecondSeconds = 6;

std::wstring RecordPath() {
    const char* path = std::getenv("KVX_PACED_RECORD");
    if (!path || !path[0]) return {};
    wchar_t wide[MAX_PATH];
    MultiByteToWideChar(CP_UTF8, 0, path, -1, wide, MAX_PATH);
    return wide;
}

std::vector<int16_t> ReadRecord(size_t from_byte) {
    const std::vector<uint8_t> bytes = ReadFileBytes(RecordPath());
    std::vector<int16_t> samples;
    for (size_t i = from_byte; i + 1 < bytes.size(); i += 2) samples.push_back(int16_t(bytes[i] | bytes[i + 1] << 8));
    return samples;
}

double Seconds() {
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return double(count.QuadPart) / double(frequency.QuadPart);
}

// A 441 Hz tone: it crosses zero steeply, so it holds no zero runs itself.
class Tone {
public:
    void Next(int16_t* out, size_t count) {
        for (size_t i = 0; i < count; ++i, ++made_)
            out[i] = int16_t(std::lround(10000.0 * std::sin(2.0 * kPi * 441.0 * double(made_) / kRate + 0.5)));
    }

private:
    uint64_t made_ = 0;
};

// What a busy machine did to this process while it fed: how late each
// frame came and when (seconds after the first) a watching thread woke
// from a 1 ms sleep over kLongestStall late.
struct Starving {
    std::vector<double> late;
    std::vector<double> stalls;
};

// One frame's sound every 1/60 s for `seconds`, on a schedule that does
// not drift.
Starving PlayFrames(AudioOutput* output, Tone* tone, int seconds) {
    int16_t block[kFrameSamples];
    const double begin = Seconds();
    Starving starving;
    std::atomic<bool> done{false};
    std::thread watch([&] {
        while (!done) {
            const double before = Seconds();
            Sleep(1);
            if (Seconds() - before > kLongestStall) starving.stalls.push_back(before - begin);
        }
    });
    for (int frame = 0; frame < seconds * 60; ++frame) {
        starving.late.push_back(std::max(0.0, Seconds() - (begin + double(frame) / 60.0)));
        tone->Next(block, kFrameSamples);
        QueueAudio(output, block, kFrameSamples);
        const double due = begin + double(frame + 1) / 60.0;
        while (Seconds() < due) Sleep(1);
    }
    done = true;
    watch.join();
    return starving;
}

struct Stretch {
    size_t begin, end;  // samples of the record
};

struct Gap {
    size_t at, length;
};

std::vector<Stretch> SoundStretches(const std::vector<int16_t>& samples) {
    std::vector<Stretch> stretches;
    size_t i = 0;
    while (i < samples.size()) {
        while (i < samples.size() && samples[i] == 0) ++i;
        if (i == samples.size()) break;
        Stretch s{i, i};
        size_t zeros = 0;
        for (; i < samples.size() && zeros < kPauseSamples; ++i) {
            zeros = samples[i] == 0 ? zeros + 1 : 0;
            if (samples[i] != 0) s.end = i + 1;
        }
        stretches.push_back(s);
    }
    return stretches;
}

std::vector<Gap> GapsAfterSettling(const std::vector<int16_t>& samples, const Stretch& s) {
    std::vector<Gap> gaps;
    for (size_t i = s.begin + kSettleSamples; i < s.end;) {
        if (samples[i] != 0) {
            ++i;
            continue;
        }
        size_t end = i;
        while (end < s.end && samples[end] == 0) ++end;
        if (end - i > kLongestGap) gaps.push_back({i, end - i});
        i = end;
    }
    return gaps;
}

// The gaps that no starved frame or stall explains. The stretch starts
// about when the feeding did, and its sound comes at most kSoundDelay after
// it was fed.
std::vector<Gap> Unexplained(const std::vector<Gap>& gaps, const Stretch& s, const Starving& starving) {
    std::vector<Gap> left;
    for (const Gap& gap : gaps) {
        const double at = double(gap.at - s.begin) / kRate;
        const auto close_to = [at](double when) { return when >= at - kSoundDelay && when <= at + 0.2; };
        bool starved = std::any_of(starving.stalls.begin(), starving.stalls.end(), close_to);
        for (size_t frame = 0; frame < starving.late.size(); ++frame)
            if (close_to(double(frame) / 60.0) && starving.late[frame] > kLatestFrame) starved = true;
        if (!starved) left.push_back(gap);
    }
    return left;
}

std::string Describe(const std::vector<Gap>& gaps, const Stretch& s) {
    std::ostringstream text;
    for (size_t k = 0; k < gaps.size() && k < 12; ++k)
        text << " " << double(gaps[k].length) * 1000.0 / kRate << " ms at " << double(gaps[k].at - s.begin) / kRate
             << " s;";
    return text.str();
}

struct LatencyCase {
    const char* name;
    int latency_ms;
};

void PrintTo(const LatencyCase& c, std::ostream* out) { *out << c.name; }

class PacedPlayback : public testing::TestWithParam<LatencyCase> {
protected:
    void SetUp() override {
        ASSERT_FALSE(RecordPath().empty()) << "KVX_PACED_RECORD must name the paced sink's record";
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_AUDIO));
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_AUDIO); }
};

TEST_P(PacedPlayback, SoundRunsWithoutGapsAfterTheStartAndAfterAResume) {
    const size_t record_start = ReadFileBytes(RecordPath()).size() & ~size_t(1);
    AudioOutput output;
    InitAudioOutput(&output);
    wchar_t message[384] = L"";
    ASSERT_EQ(OpenAudioOutput(&output, 100, GetParam().latency_ms, message, 384), 1);
    Tone tone;
    ResumeAudioOutput(&output);
    Starving starving[2];
    starving[0] = PlayFrames(&output, &tone, kFirstSeconds);
    PauseAudioOutput(&output);
    Sleep(1000);
    ResumeAudioOutput(&output);
    starving[1] = PlayFrames(&output, &tone, kSecondSeconds);
    PauseAudioOutput(&output);
    Sleep(500);  // what the sink still held reaches the record
    CloseAudioOutput(&output);

    const std::vector<int16_t> samples = ReadRecord(record_start);
    const std::vector<Stretch> stretches = SoundStretches(samples);
    ASSERT_EQ(stretches.size(), 2u) << "the start and the resume, each heard as one stretch of sound";
    const int seconds[2] = {kFirstSeconds, kSecondSeconds};
    for (int k = 0; k < 2; ++k) {
        const Stretch& s = stretches[size_t(k)];
        // All but what the pause drops of the queue, at most the latency
        // and the device's own buffers.
        EXPECT_GT(double(s.end - s.begin) / kRate, seconds[k] - 0.4) << "stretch " << k;
        const std::vector<Gap> gaps = GapsAfterSettling(samples, s);
        const std::vector<Gap> unexplained = Unexplained(gaps, s, starving[k]);
        if (unexplained.size() < gaps.size())
            std::printf("%s: %zu gaps follow a frame over %.0f ms late or a stall of this process over %.0f ms "
                        "(a busy machine):%s\n",
                        k == 0 ? "start" : "resume", gaps.size() - unexplained.size(), kLatestFrame * 1000.0,
                        kLongestStall * 1000.0, Describe(gaps, s).c_str());
        EXPECT_TRUE(unexplained.empty()) << (k == 0 ? "after the start" : "after the resume") << ", "
                                         << unexplained.size() << " gaps:" << Describe(unexplained, s)
                                         << " (latest frame "
                                         << *std::max_element(starving[k].late.begin(), starving[k].late.end()) * 1000.0
                                         << " ms late, " << starving[k].stalls.size() << " stalls)";
    }
}

INSTANTIATE_TEST_SUITE_P(Latencies, PacedPlayback,
                         testing::Values(LatencyCase{"Default60ms", 60}, LatencyCase{"Shortest20ms", 20}),
                         [](const testing::TestParamInfo<LatencyCase>& info) { return std::string(info.param.name); });

}  // namespace
