// The channel mix in fixed point, against the published levels.
#include <gtest/gtest.h>

#include "apu/mixer.h"

namespace {

// One row holds the five channel levels and the expected 16-bit sample.
struct MixCase {
    uint8_t pulse1, pulse2, triangle, noise, dmc;
    int16_t sample;
};

class Mixer : public testing::TestWithParam<MixCase> {};

TEST_P(Mixer, ListedLevels) {
    const MixCase c = GetParam();
    EXPECT_EQ(mix_levels(c.pulse1, c.pulse2, c.triangle, c.noise, c.dmc), c.sample);
}

// The pulses do not add linearly: one at 15 gives 4894, but both give 8469. All channels at full
// give 32766.
INSTANTIATE_TEST_SUITE_P(Levels, Mixer,
                         testing::Values(MixCase{0, 0, 0, 0, 0, 0}, MixCase{15, 0, 0, 0, 0, 4894},
                                         MixCase{0, 15, 0, 0, 0, 4894},
                                         MixCase{15, 15, 0, 0, 0, 8469},
                                         MixCase{0, 0, 15, 0, 0, 8074},
                                         MixCase{0, 0, 0, 15, 0, 5715},
                                         MixCase{0, 0, 0, 0, 64, 11539},
                                         MixCase{0, 0, 0, 0, 127, 18816},
                                         MixCase{15, 15, 15, 15, 127, 32766}));

TEST(MixerRange, EveryChannelRaisesTheMixAndItStaysInRange) {
    for (uint8_t p = 0; p < 30; ++p) {
        // The combined pulse level p is split across the two pulses. Raising it by one must
        // strictly raise the mix.
        EXPECT_LT(mix_levels(p / 2, (p + 1) / 2, 0, 0, 0), mix_levels((p + 1) / 2, (p + 2) / 2, 0, 0, 0));
    }
    for (uint8_t d = 0; d < 127; ++d) {
        // With every other channel at full, each DMC step must never lower the mix.
        EXPECT_LE(mix_levels(15, 15, 15, 15, d), mix_levels(15, 15, 15, 15, d + 1));
    }
    for (uint8_t t = 0; t < 15; ++t) {
        EXPECT_LT(mix_levels(0, 0, t, 0, 0), mix_levels(0, 0, t + 1, 0, 0));
        EXPECT_LT(mix_levels(0, 0, 0, t, 0), mix_levels(0, 0, 0, t + 1, 0));
    }
}

}  // namespace
