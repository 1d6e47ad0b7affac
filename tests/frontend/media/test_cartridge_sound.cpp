// The cartridge's sound at the device: the real core runs a fixed span of
// frames, the program's pump moves its samples into the audio output a
// frame at a time, and Wine plays them into the ALSA file sink, read back
// here (see test_audio_device.cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "audio_sink.h"
#include "cartridge_core.h"
#include "game/audio_pump.h"
#include "media/audio_filter.h"
#include "media/audio_output.h"
#include "support/tone_share.h"

namespace {

constexpr int kFrames = 120;
// The settings' defaults.
constexpr int kVolume = 70;
constexpr int kLatencyMs = 60;
constexpr float kGain = 0.7f;

// The tune opens with pulse 1 alone at timer period 253 (440.4 Hz) for
// sixteen frames from frame 7; these twelve lie well inside it.
constexpr double kPulseOneHz = 1789773.0 / (16.0 * 254);
constexpr int kSoloFirstFrame = 9;
constexpr int kSoloEndFrame = 21;

struct CoreSound {
    std::vector<int16_t> samples;    // filtered as the pump filters them
    std::vector<size_t> frame_end;  // samples held after each frame
};

// What the pump queues: the core's samples read in blocks of at most
// kAudioBlockSamples and filtered in order, from a core of its own.
CoreSound FilteredCoreSound() {
    CoreSound sound;
    CartridgeCore core;
    EXPECT_TRUE(core.Start());
    int32_t previous = 0, high_pass = 0, low_pass = 0;
    int16_t block[kAudioBlockSamples];
    for (int frame = 0; frame < kFrames; ++frame) {
        if (!core.RunFrames(1)) {
            ADD_FAILURE() << "the reference core stopped at frame " << frame;
            break;
        }
        while (const uint64_t count = CoreHandleReadAudio(core.Handle(), block, kAudioBlockSamples)) {
            FilterAudioBlock({&previous, &high_pass, &low_pass}, block, count);
            sound.samples.insert(sound.samples.end(), block, block + count);
        }
        sound.frame_end.push_back(sound.samples.size());
    }
    return sound;
}

// The played samples without their zeros, and for each the number of zeros
// just before it: the device pads every buffer the stream could not fill,
// in runs of any length, and a few zeros are the sound's own.
struct Sound {
    std::vector<int16_t> samples;
    std::vector<uint32_t> zeros_before;
};

Sound WithoutZeros(const std::vector<int16_t>& played) {
    Sound sound;
    uint32_t zeros = 0;
    for (int16_t v : played) {
        if (v == 0) {
            ++zeros;
            continue;
        }
        sound.samples.push_back(v);
        sound.zeros_before.push_back(zeros);
        zeros = 0;
    }
    return sound;
}

// The stream hands the queued samples on unchanged only at a ratio of
// exactly 1; the rate control moves it within a quarter percent of 1 (the
// sink drains faster than real time), and then each sample it gives is the
// linear interpolation between the two queued samples around a position
// that moves on by the ratio, times the gain, rounded. So the played sound
// is followed through the queued one, keeping the interval of positions
// every played sample so far allows: a changed, lost, doubled or rescaled
// sample leaves none. The queued sound starts with silence, which the
// device's own is not told apart from. `positions` gets the lowest position
// of each played sample.
testing::AssertionResult FollowThroughQueue(const std::vector<int16_t>& queued, const Sound& played, float gain,
                                            std::vector<double>* positions) {
    constexpr double kLeast = 0.997, kMost = 1.003;  // the ratios, with room for float steps
    constexpr uint32_t kOwnZeros = 3;                 // the sound's own zeros in a row, at most
    size_t first = 0;
    while (first < queued.size() && queued[first] == 0) ++first;
    if (first == queued.size()) return testing::AssertionFailure() << "the core made no sound";
    // Before the first sound sample, so that one step lands around it.
    double low = double(first) - 2.0, high = double(first);
    positions->clear();
    for (size_t k = 0; k < played.samples.size(); ++k) {
        const double v = played.samples[k];
        const double from = low + kLeast;
        const double to = high + kMost * (1 + std::min(played.zeros_before[k], kOwnZeros));
        double found_low = 1e300, found_high = -1e300;
        for (long n = long(std::floor(from)); n <= long(to) && n + 1 < long(queued.size()); ++n) {
            if (n < 0) continue;
            // Where between samples n and n + 1 the interpolation comes
            // within rounding (and float steps) of the played value.
            const double a = gain * queued[size_t(n)], b = gain * queued[size_t(n) + 1];
            double s = 0.0, t = 1.0;
            if (a == b) {
                if (std::abs(a - v) > 1.0) continue;
            } else {
                s = (v - 1.0 - a) / (b - a);
                t = (v + 1.0 - a) / (b - a);
                if (s > t) std::swap(s, t);
                s = std::max(s, 0.0);
                t = std::min(t, 1.0);
                if (s > t) continue;
            }
            const double x0 = std::max(double(n) + s, from), x1 = std::min(double(n) + t, to);
            if (x0 > x1) continue;
            found_low = std::min(found_low, x0);
            found_high = std::max(found_high, x1);
        }
        if (found_low > found_high)
            return testing::AssertionFailure() << "played sample " << k << " (" << played.samples[k]
                                               << ") is no interpolation of the queued samples " << long(from)
                                               << " to " << long(to);
        low = found_low;
        high = found_high;
        positions->push_back(low);
    }
    return testing::AssertionSuccess();
}

// The share of the window's AC power in the tone at `hz`.
double ToneShare(const std::vector<int16_t>& samples, size_t from, size_t count, double hz) {
    double mean = 0;
    for (size_t i = from; i < from + count; ++i) mean += samples[i];
    mean /= double(count);
    std::vector<double> x(count);
    for (size_t i = 0; i < count; ++i) x[i] = samples[from + i] - mean;
    return tone_share(x.data(), count, hz, 48000.0);
}

class CartridgeSoundTest : public AudioSinkTest {};

TEST_F(CartridgeSoundTest, ThePumpedTuneReachesTheDeviceAsTheCoreMadeIt) {
    const CoreSound core_sound = FilteredCoreSound();
    ASSERT_EQ(core_sound.frame_end.size(), size_t(kFrames));

    CartridgeCore core;
    ASSERT_TRUE(core.Start());
    int32_t previous = 0, high_pass = 0, low_pass = 0;
    int frames = 0;
    bool ran = true;
    const std::vector<int16_t> played_raw =
        PlayFramesThroughAudioOutput(kVolume, kLatencyMs, [&](AudioOutput* output) {
            if (frames == kFrames) return false;
            ran = ran && core.RunFrames(1);
            ++frames;
            PumpCoreAudio(output, core.Handle(), {&previous, &high_pass, &low_pass});
            return ran;
        });
    ASSERT_TRUE(ran);
    ASSERT_EQ(CoreHandleAudioAvailable(core.Handle()), 0u) << "the pump left samples in the core";

    const std::vector<int16_t>& queued = core_sound.samples;
    size_t silence = 0;
    while (silence < queued.size() && queued[silence] == 0) ++silence;

    // Every queued sample reached the device (the leading silence aside),
    // stretched or squeezed by the rate control's ratio at most.
    const double n = double(queued.size() - silence);
    const size_t heard = WithoutSilence(played_raw).size();
    EXPECT_GE(double(heard), n * double(kAudioRatioSlow) - 16) << "of " << queued.size() - silence;
    EXPECT_LE(double(heard), n / double(kAudioRatioSlow) + 16) << "of " << queued.size() - silence;

    const Sound played = WithoutZeros(played_raw);
    std::vector<double> positions;
    ASSERT_TRUE(FollowThroughQueue(queued, played, kGain, &positions));
    // Up to the last sample but the one the stream keeps to interpolate
    // towards.
    ASSERT_FALSE(positions.empty());
    EXPECT_GE(positions.back(), double(queued.size()) - 3.0);

    // The opening solo, where the stream played it, at its pitch and not a
    // semitone off.
    const double solo_begin = double(core_sound.frame_end[kSoloFirstFrame - 1]);
    const size_t count = core_sound.frame_end[kSoloEndFrame - 1] - core_sound.frame_end[kSoloFirstFrame - 1];
    const size_t from = size_t(std::lower_bound(positions.begin(), positions.end(), solo_begin) - positions.begin());
    ASSERT_LE(from + count, played.samples.size());
    EXPECT_GE(ToneShare(played.samples, from, count, kPulseOneHz), 0.7);
    EXPECT_LT(ToneShare(played.samples, from, count, kPulseOneHz * 1.06), 0.01);
    EXPECT_LT(ToneShare(played.samples, from, count, kPulseOneHz / 1.06), 0.01);
}

}  // namespace
