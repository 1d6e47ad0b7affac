// Pulse channels: length counters, envelopes, duty sequence and sweep.
#include <array>

#include "apu/envelope.h"
#include "core/apu/apu_fixture.h"
#include "apu/frame.h"
#include "apu/pulse.h"

namespace {

// Bits 7-3 of each channel's fourth register pick the length from a 32-entry table. A load takes
// effect only while the channel's $4015 enable bit is set, and clearing that bit zeroes the
// counter at once.
TEST_F(ApuTest, LengthLoadUsesTheTableAndOnlyWhileEnabled) {
    constexpr std::array<uint8_t, 32> expected = {10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60,
                                                  10, 14,  12, 26, 14, 12, 16, 24, 18,  48, 20,
                                                  96, 22,  192, 24, 72, 26, 16, 28, 32,  30};
    write(0x4015, 0x0F);
    for (uint8_t index = 0; index < 32; ++index) {
        // Shifting the index by three puts it in bits 7-3 and leaves the period's high bits at
        // zero.
        write(0x4003, static_cast<uint8_t>(index << 3));
        write(0x4007, static_cast<uint8_t>(index << 3));
        write(0x400B, static_cast<uint8_t>(index << 3));
        write(0x400F, static_cast<uint8_t>(index << 3));
        EXPECT_EQ(apu.pulse1.length, expected[index]) << int(index);
        EXPECT_EQ(apu.pulse2.length, expected[index]) << int(index);
        EXPECT_EQ(apu.triangle.length, expected[index]) << int(index);
        EXPECT_EQ(apu.noise.length, expected[index]) << int(index);
    }
    write(0x4015, 0x00);
    EXPECT_EQ(apu.pulse1.length, 0);
    EXPECT_EQ(apu.noise.length, 0);
    // 0x08 is index 1, which would load 254, but pulse 1 is now disabled, so its length stays 0.
    write(0x4003, 0x08);
    EXPECT_EQ(apu.pulse1.length, 0);
}

TEST_F(ApuTest, HaltFlagsStopTheLengthCounters) {
    write(0x4015, 0x0F);
    write(0x4000, 0x20);  // pulse 1 halted
    write(0x4004, 0x00);
    write(0x4008, 0x80);  // triangle halted
    write(0x400C, 0x00);
    // 0x18 is index 3, which loads a length of 2.
    for (uint16_t reg : {0x4003, 0x4007, 0x400B, 0x400F}) write(reg, 0x18);  // length 2
    clock_half_frame(m);
    EXPECT_EQ(apu.pulse1.length, 2);
    EXPECT_EQ(apu.pulse2.length, 1);
    EXPECT_EQ(apu.triangle.length, 2);
    EXPECT_EQ(apu.noise.length, 1);
    // The second of these clocks finds pulse 2 and the noise already at 0, and they stay at 0
    // rather than wrapping.
    clock_half_frame(m);
    clock_half_frame(m);
    EXPECT_EQ(apu.pulse2.length, 0);
    EXPECT_EQ(apu.noise.length, 0);
    // A pulse channel whose length counter is 0 outputs nothing, whatever its envelope and duty
    // are.
    EXPECT_EQ(apu.pulse2.output, 0);
}

struct EnvelopeCase {
    bool loop;
    // The decay level after the divider expires once more at level 0: it wraps to 15 with the loop
    // flag set and holds at 0 without it.
    uint8_t decay_after_last;
};

class EnvelopeDecay : public testing::TestWithParam<EnvelopeCase> {};

TEST_P(EnvelopeDecay, StartThenDecayEveryPeriodPlusOneClocks) {
    envelope_unit e{};
    // Bit 5 is the loop flag, and the low nibble 2 is both the divider period and the constant
    // volume.
    write_envelope(&e, static_cast<uint8_t>((GetParam().loop ? 0x20 : 0x00) | 0x02));
    e.start = true;
    clock_envelope(&e);
    EXPECT_EQ(e.decay, 15);
    EXPECT_FALSE(e.start);
    // Divider period 2: the level drops once every third clock.
    for (int level = 14; level >= 0; --level) {
        for (int i = 0; i < 2; ++i) clock_envelope(&e);
        EXPECT_EQ(e.decay, level + 1);
        clock_envelope(&e);
        EXPECT_EQ(e.decay, level);
    }
    // Three clocks make one more expiry of the period-2 divider, now at decay 0.
    for (int i = 0; i < 3; ++i) clock_envelope(&e);
    EXPECT_EQ(e.decay, GetParam().decay_after_last);
    EXPECT_EQ(envelope_level(&e), GetParam().decay_after_last);
    e.constant_volume = true;
    // With constant volume set, the level is the low nibble written (2) instead of the decay.
    EXPECT_EQ(envelope_level(&e), 2);
}

INSTANTIATE_TEST_SUITE_P(Loop, EnvelopeDecay,
                         testing::Values(EnvelopeCase{false, 0}, EnvelopeCase{true, 15}));

struct DutyCase {
    uint8_t duty;
    std::array<uint8_t, 8> heard;  // one level per duty step after a $4003 write
};

class DutySequence : public ApuTest, public testing::WithParamInterface<DutyCase> {};

// The sequence counts down from step 0, so duty 0 plays 0 1 0 0 0 0 0 0.
TEST_P(DutySequence, LengthWriteRestartsTheSequenceAtStepZero) {
    write(0x4015, 0x01);
    // 0x1F sets the constant-volume bit and volume 15.
    write(0x4000, static_cast<uint8_t>((GetParam().duty << 6) | 0x1F));  // constant volume 15
    write(0x4002, 0x08);
    // Together with $4002 this gives timer period 8. The $4003 write also loads length index 1 and
    // resets the duty step to 0.
    write(0x4003, 0x08);
    apu.pulse1.timer = 0;
    std::array<uint8_t, 8> heard{};
    for (uint8_t& level : heard) {
        level = apu.pulse1.output ? 1 : 0;
        // Each duty step lasts 2 × (period + 1) CPU cycles, here 2 × 9 = 18.
        cycles(2 * (8 + 1));
    }
    EXPECT_EQ(heard, GetParam().heard);
}

INSTANTIATE_TEST_SUITE_P(
    Duties, DutySequence,
    testing::Values(DutyCase{0, {0, 1, 0, 0, 0, 0, 0, 0}}, DutyCase{1, {0, 1, 1, 0, 0, 0, 0, 0}},
                    DutyCase{2, {0, 1, 1, 1, 1, 0, 0, 0}}, DutyCase{3, {1, 0, 0, 1, 1, 1, 1, 1}}));

TEST_F(ApuTest, LengthWriteWhileDisabledRestartsSequenceButNotTimer) {
    write(0x4002, 0x40);
    apu.pulse1.timer = 50;
    apu.pulse1.duty_step = 5;
    // 0xF9 puts 1 in the period's high bits, giving 0x140 with the 0x40 written before. Its length
    // index 31 is ignored because pulse 1 was never enabled.
    write(0x4003, 0xF9);
    EXPECT_EQ(apu.pulse1.length, 0);
    EXPECT_EQ(apu.pulse1.duty_step, 0);
    EXPECT_TRUE(apu.pulse1.envelope.start);
    EXPECT_EQ(apu.pulse1.period, 0x140);
    cycle();
    // Falling from 50 to 48 shows the timer kept counting instead of reloading.
    EXPECT_EQ(apu.pulse1.timer, 48);  // the write did not reload it
}

struct MuteCase {
    uint16_t period;
    uint8_t shift;
    bool negate;
    bool sounds;
};

class PulseMuting : public ApuTest, public testing::WithParamInterface<MuteCase> {};

TEST_P(PulseMuting, PeriodAndSweepTargetDecideSilence) {
    const MuteCase c = GetParam();
    write(0x4015, 0x01);
    write(0x4000, 0xDF);  // duty 3 (loud at step 0), constant volume 15
    // Bit 7 stays clear, yet the muting check still uses the target built from shift and negate.
    write(0x4001, static_cast<uint8_t>((c.negate ? 0x08 : 0x00) | c.shift));  // sweep disabled
    write(0x4002, c.period & 0xFF);
    // The write is made without a cycle so that output is read before any clock can change it.
    ASSERT_TRUE(apu_write_register(m, 0x4003, static_cast<uint8_t>(0x08 | (c.period >> 8))));
    EXPECT_EQ(apu.pulse1.output, c.sounds ? 15 : 0);
}

// Without negate, the target is period + (period >> shift), and it mutes past 0x7FF. For example,
// 0x555 + 0x2AA = 0x7FF sounds, 0x556 + 0x2AB = 0x801 mutes, and 0x7F9 + 0xF = 0x808 mutes. A
// period below 8 always mutes.
INSTANTIATE_TEST_SUITE_P(Cases, PulseMuting,
                         testing::Values(MuteCase{7, 0, true, false}, MuteCase{8, 0, true, true},
                                         MuteCase{0x3FF, 0, false, true},
                                         MuteCase{0x400, 0, false, false},
                                         MuteCase{0x400, 0, true, true},
                                         MuteCase{0x555, 1, false, true},
                                         MuteCase{0x556, 1, false, false},
                                         MuteCase{0x7FF, 7, true, true},
                                         MuteCase{0x7F9, 7, false, false}));

TEST_F(ApuTest, NegatedSweepTargetIsOneLowerOnPulseOne) {
    write(0x4015, 0x03);
    for (uint16_t base : {0x4000, 0x4004}) {
        write(base + 0, 0xDF);
        // 0x89 sets the enable bit and the negate bit, with divider period 0 and shift 1.
        write(base + 1, 0x89);  // enabled, divider period 0, negate, shift 1
        write(base + 2, 0x00);
        write(base + 3, 0x09);  // period 0x100
    }
    clock_half_frame(m);  // reloads the dividers
    EXPECT_EQ(apu.pulse1.period, 0x100);
    clock_half_frame(m);
    // For pulse 1, 0x100 − (0x100 >> 1) − 1 = 0x7F. Pulse 2 omits the −1 and gets 0x80.
    EXPECT_EQ(apu.pulse1.period, 0x7F);
    EXPECT_EQ(apu.pulse2.period, 0x80);
}

TEST_F(ApuTest, SweepAdjustsEveryDividerPeriodAndStopsAtOverflow) {
    write(0x4015, 0x01);
    write(0x4001, 0xA2);  // enabled, divider period 2 (every 3rd clock), shift 2
    write(0x4002, 0x00);
    write(0x4003, 0x0C);  // period 0x400
    clock_sweep(&apu.pulse1, 1);  // reload
    std::array<uint16_t, 12> periods{};
    for (uint16_t& p : periods) {
        clock_sweep(&apu.pulse1, 1);
        p = apu.pulse1.period;
    }
    // Every third clock adds period >> 2 until the target would pass 0x7FF.
    EXPECT_EQ(periods, (std::array<uint16_t, 12>{0x400, 0x400, 0x500, 0x500, 0x500, 0x640, 0x640,
                                                 0x640, 0x7D0, 0x7D0, 0x7D0, 0x7D0}));
    EXPECT_EQ(apu.pulse1.sweep_divider, 3);
}

TEST_F(ApuTest, SweepWithShiftZeroOrDisabledNeverChangesThePeriod) {
    write(0x4015, 0x01);
    write(0x4002, 0x00);
    write(0x4003, 0x09);
    for (uint8_t sweep : {0x80, 0x09, 0x01}) {  // shift 0; negate without enable; no enable
        write(0x4001, sweep);
        // Four clocks are more than enough for the period-0 divider to expire, so any adjustment
        // would have shown.
        for (int i = 0; i < 4; ++i) clock_sweep(&apu.pulse1, 1);
        EXPECT_EQ(apu.pulse1.period, 0x100) << int(sweep);
    }
}

}  // namespace
