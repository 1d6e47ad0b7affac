// The DC blocker and low-pass filter between the core and the output.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "media/audio_filter.h"

namespace {

// Keeps the filter's three state words across calls, so consecutive Run calls behave as one
// continuous stream.
struct Filter {
    int32_t previous = 0, high_pass = 0, low_pass = 0;
    // Takes the samples by value and returns them filtered in place.
    std::vector<int16_t> Run(std::vector<int16_t> samples) {
        FilterAudioBlock({&previous, &high_pass, &low_pass}, samples.data(), samples.size());
        return samples;
    }
};

TEST(AudioFilter, StepUpThenDownFromZeroState) {
    Filter filter;
    // From zero state the first output, 4096, is a quarter of the 16384 step; the following
    // outputs keep closing the gap.
    EXPECT_EQ(filter.Run({16384, 16384, 16384, 16384}), (std::vector<int16_t>{4096, 7147, 9415, 11095}));
    EXPECT_EQ(filter.high_pass, 16138);
    // The DC blocker's output turns negative once the input drops.
    EXPECT_EQ(filter.Run({0}), (std::vector<int16_t>{8239}));
    EXPECT_EQ(filter.high_pass, -327);
    EXPECT_EQ(filter.Run({0, 0}), (std::vector<int16_t>{6097, 4491}));
    EXPECT_EQ(filter.high_pass, -325);
    EXPECT_EQ(filter.previous, 0);
}

TEST(AudioFilter, StateCarriesAcrossBlocks) {
    Filter whole, split;
    std::vector<int16_t> input(3000);
    // Multiplying by 7919 modulo 32768 varies the input over the positive range, and the split at
    // 1234 falls mid-stream.
    for (size_t i = 0; i < input.size(); ++i) input[i] = int16_t((i * 7919) % 32768);
    const std::vector<int16_t> expected = whole.Run(input);
    std::vector<int16_t> joined = split.Run({input.begin(), input.begin() + 1234});
    const std::vector<int16_t> rest = split.Run({input.begin() + 1234, input.end()});
    joined.insert(joined.end(), rest.begin(), rest.end());
    EXPECT_EQ(joined, expected);
}

TEST(AudioFilter, LowPassShiftRoundsTowardMinusInfinity) {
    // hp - lowPass = -5 moves the low-pass by -2, not -1.
    Filter filter;
    filter.low_pass = 5;
    filter.previous = 100;
    filter.high_pass = 0;
    // The high-pass stays 0 because the input equals previous and high_pass is 0, so 5 + (-5 >> 2)
    // = 5 - 2 = 3.
    EXPECT_EQ(filter.Run({100}), (std::vector<int16_t>{3}));  // hp = 0
    EXPECT_EQ(filter.low_pass, 3);
}

TEST(AudioFilter, OutputClampsButStateDoesNot) {
    Filter filter;
    filter.low_pass = 48000;
    // The state keeps 48000 + ((0 - 48000) >> 2) = 36000, while the output clamps to 32767.
    EXPECT_EQ(filter.Run({0}), (std::vector<int16_t>{32767}));
    EXPECT_EQ(filter.low_pass, 36000);
    Filter negative;
    negative.low_pass = -48000;
    EXPECT_EQ(negative.Run({0}), (std::vector<int16_t>{-32768}));
    EXPECT_EQ(negative.low_pass, -36000);
}

TEST(AudioFilter, ConstantInputSettlesToZero) {
    Filter filter;
    const std::vector<int16_t> out = filter.Run(std::vector<int16_t>(48000, 20000));
    // A constant 20000 held for one second must fall to within 2 of zero.
    EXPECT_LE(std::abs(out.back()), 2);
}

}  // namespace
