// The cartridge's tune, heard through the whole core: the sample stream of a
// fixed span of frames, and each channel's tone at its own pitch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core_interface.h"
#include "machine.h"
#include "support/tone_share.h"
#include "core/test_rom.h"

namespace {

constexpr int kFrames = 240;       // one whole loop of the tune and its start
constexpr int kSteps = 13;         // five solos, then eight steps of tune
constexpr double kCpuHz = 1789773.0;

double pulse_hz(int period) { return kCpuHz / (16.0 * (period + 1)); }
double triangle_hz(int period) { return kCpuHz / (32.0 * (period + 1)); }

struct recording {
    std::vector<int16_t> samples;
    std::vector<size_t> frame_end;    // samples held after each frame
    std::vector<int> step_start;      // frame in which each step first started
    std::vector<uint64_t> fetches;    // DMC bytes fetched by the end of each frame
};

const recording& tune() {
    static const recording rec = [] {
        recording r;
        r.step_start.assign(kSteps, -1);
        machine_ptr m = make_attached_machine();
        const uint16_t next = cart_symbol("sound_next") & 0x07FF;
        std::vector<int16_t> block(4096);
        uint8_t last_next = m->ram[next];
        for (int frame = 0; frame < kFrames; ++frame) {
            run_result result{};
            if (core_run_frame(m.get(), 0, 0, 0, &result) != 1 || !result.completed) {
                ADD_FAILURE() << "frame " << frame << " did not complete: trap "
                              << core_trap_kind_name(int(result.trap_kind)) << " " << m->trap.message;
                break;
            }
            while (const uint64_t n = core_read_audio(m.get(), block.data(), block.size()))
                r.samples.insert(r.samples.end(), block.begin(), block.begin() + long(n));
            r.frame_end.push_back(r.samples.size());
            r.fetches.push_back(m->dma.dmc_fetches);
            const uint8_t now = m->ram[next];
            if (now != last_next) {
                const int started = (now + kSteps - 1) % kSteps;
                if (r.step_start[started] < 0) r.step_start[started] = frame;
                last_next = now;
            }
        }
        return r;
    }();
    return rec;
}

// Twelve frames of a step, from the second frame after its start, less
// their mean.
std::vector<double> step_window(int step) {
    const recording& r = tune();
    const int start = r.step_start[step];
    EXPECT_GE(start, 0) << "step " << step << " never started";
    if (start < 0 || start + 14 >= int(r.frame_end.size())) return {};
    std::vector<double> x(r.samples.begin() + long(r.frame_end[start + 1]),
                          r.samples.begin() + long(r.frame_end[start + 13]));
    double mean = 0;
    for (double v : x) mean += v;
    mean /= double(x.size());
    for (double& v : x) v -= mean;
    return x;
}

double tone_share(const std::vector<double>& x, double hz) {
    return ::tone_share(x.data(), x.size(), hz, double(CORE_AUDIO_RATE));
}

class CartSound : public testing::Test {
protected:
    void SetUp() override {
        // The JAM build's reset takes other cycles: its pictures and sound
        // are not these.
        if (sealed_cart() == nullptr || std::string(sealed_cart()->rom) != KVX_CART_ROM)
            GTEST_SKIP() << "the core is built for another ROM than the default build";
    }
};

// Facts of the recording, checked against the spectrum tests below when
// they were stored. A change in the APU, the mixer, the resampler or in the
// CPU timing of the cartridge up to its register writes changes the digest.
constexpr size_t kSampleCount = 191620;
constexpr char kDigest[] = "8309cc42005e8080e41d8f432354ee41c19d833038bc7f4723c1cbd0562a8a8d";

TEST_F(CartSound, SpanHasItsSampleCountAndDigest) {
    const recording& r = tune();
    ASSERT_EQ(r.frame_end.size(), size_t(kFrames));
    EXPECT_EQ(r.samples.size(), kSampleCount);
    // After the first run, which begins at the cold reset, every frame
    // brings 798 or 799 samples.
    for (size_t i = 1; i < r.frame_end.size(); ++i) {
        const size_t n = r.frame_end[i] - r.frame_end[i - 1];
        EXPECT_TRUE(n == 798 || n == 799) << "frame " << i << ": " << n;
    }
    std::vector<uint8_t> bytes;
    for (int16_t s : r.samples) {
        bytes.push_back(uint8_t(uint16_t(s)));
        bytes.push_back(uint8_t(uint16_t(s) >> 8));
    }
    uint8_t digest[32];
    sha256(digest, bytes.data(), bytes.size());
    char hex[65];
    for (int i = 0; i < 32; ++i) std::snprintf(hex + 2 * i, 3, "%02x", digest[i]);
    EXPECT_STREQ(hex, kDigest) << "if the cartridge changed on purpose and the tone tests pass, store the new digest";
}

TEST_F(CartSound, StepsStartEverySixteenFrames) {
    const recording& r = tune();
    for (int k = 1; k < kSteps; ++k) EXPECT_EQ(r.step_start[k] - r.step_start[k - 1], 16) << k;
}

struct solo {
    int step;
    const char* channel;
    double hz;
    double min_share;
};

// Four of the five opening steps, each one channel alone at its own pitch
// (the noise solo has no single pitch: its own test follows).
const solo kSolos[] = {
    {0, "pulse 1, duty 1/2", pulse_hz(253), 0.7},
    {1, "pulse 2, duty 1/4", pulse_hz(142), 0.45},
    {2, "triangle", triangle_hz(253), 0.9},
    {4, "DMC, 72-bit triangle wave at 54 cycles a bit", kCpuHz / (72 * 54), 0.9},
};

TEST_F(CartSound, EachSoloIsItsChannelsToneAlone) {
    for (const solo& s : kSolos) {
        const std::vector<double> x = step_window(s.step);
        EXPECT_GE(tone_share(x, s.hz), s.min_share) << s.channel << " at " << s.hz << " Hz";
        EXPECT_LT(tone_share(x, s.hz * 1.06), 0.01) << s.channel << ": the tone is off pitch";
        for (const solo& other : kSolos) {
            if (other.step == s.step) continue;
            EXPECT_LT(tone_share(x, other.hz), 0.01) << s.channel << " with " << other.channel;
        }
    }
}

// Short-mode noise repeats every 93 shifts: at period 64 its power lies on
// the harmonics of 300.7 Hz and not between them.
TEST_F(CartSound, NoiseSoloIsTheShortModeSequence) {
    const std::vector<double> x = step_window(3);
    const double f0 = kCpuHz / (64 * 93);
    double on = 0, between = 0;
    for (int k = 1; k <= 12; ++k) {
        on += tone_share(x, k * f0);
        between += tone_share(x, (k + 0.5) * f0);
    }
    EXPECT_GT(on, 0.05);
    EXPECT_GT(on, 20 * between);
    for (const solo& s : kSolos) EXPECT_LT(tone_share(x, s.hz), 0.01) << s.channel;
}

// The tune: pulse 1's melody, pulse 2's harmony and the triangle's bass, by
// their timer periods, all sounding in every step.
TEST_F(CartSound, TuneStepsSoundEveryNote) {
    const int melody[8] = {213, 169, 142, 169, 159, 126, 142, 189};
    const int harmony[8] = {338, 284, 213, 284, 253, 213, 225, 284};
    const int bass[8] = {427, 427, 427, 427, 319, 319, 284, 284};
    for (int i = 0; i < 8; ++i) {
        const std::vector<double> x = step_window(5 + i);
        EXPECT_GT(tone_share(x, pulse_hz(melody[i])), 0.1) << "melody, step " << 5 + i;
        EXPECT_GT(tone_share(x, pulse_hz(harmony[i])), 0.03) << "harmony, step " << 5 + i;
        EXPECT_GT(tone_share(x, triangle_hz(bass[i])), 0.2) << "bass, step " << 5 + i;
        EXPECT_LT(tone_share(x, pulse_hz(melody[i]) * 1.06), 0.01) << "step " << 5 + i;
    }
}

// The DMC plays its 81-byte wave on a loop from step 4 until the write that
// starts step 5 (after the picture's work of that step's first frame, which
// waits for the sprite-0 split some fifty lines after the NMI), and
// once at the start of step 9; never elsewhere.
TEST_F(CartSound, DmcFetchesFallInItsTwoSteps) {
    const recording& r = tune();
    for (int k = 0; k < kSteps; ++k) ASSERT_GE(r.step_start[k], 1) << "step " << k;
    auto fetched = [&](int step) {
        return r.fetches[r.step_start[step + 1] - 1] - r.fetches[r.step_start[step] - 1];
    };
    for (int k = 0; k + 1 < kSteps; ++k) {
        if (k == 4 || k == 5) continue;
        EXPECT_EQ(fetched(k), k == 9 ? 81u : 0u) << "step " << k;
    }
    EXPECT_GT(fetched(4), 16u * 68);
    EXPECT_LT(fetched(5), 20u);
}

}  // namespace
