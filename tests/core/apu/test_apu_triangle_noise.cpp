// Triangle linear counter and sequence; noise periods and shift-register modes.
#include <array>

#include "core/apu/apu_fixture.h"
#include "apu/frame.h"
#include "apu/noise.h"
#include "apu/triangle.h"

namespace {

// $4008 = 0x03 sets a reload value of 3 with control clear, and $400B sets the reload flag. The
// first quarter frame loads 3 and clears the flag; later ones count down to 0 and stay there.
TEST_F(ApuTest, LinearCounterReloadsThenCountsDownUnlessControlHoldsTheReload) {
    write(0x4015, 0x04);
    write(0x4008, 0x03);
    write(0x400B, 0x08);
    EXPECT_TRUE(apu.triangle.reload_flag);
    std::array<uint8_t, 5> counts{};
    for (uint8_t& c : counts) {
        clock_quarter_frame(m);
        c = apu.triangle.linear_counter;
    }
    EXPECT_EQ(counts, (std::array<uint8_t, 5>{3, 2, 1, 0, 0}));
    EXPECT_FALSE(apu.triangle.reload_flag);

    write(0x4008, 0x83);  // control set: the reload flag is never cleared
    write(0x400B, 0x08);
    // With control set, each quarter frame reloads 3 again, so the counter never moves from 3.
    for (int i = 0; i < 4; ++i) clock_quarter_frame(m);
    EXPECT_EQ(apu.triangle.linear_counter, 3);
    EXPECT_TRUE(apu.triangle.reload_flag);
}

// The triangle is disabled, so the length load from 0xFF is dropped and length stays 0. The low
// three bits still set the period's high bits (7 << 8 = 0x700) and the reload flag.
TEST_F(ApuTest, LengthWriteWhileTriangleDisabledSetsOnlyTheReloadFlag) {
    write(0x400B, 0xFF);
    EXPECT_TRUE(apu.triangle.reload_flag);
    EXPECT_EQ(apu.triangle.length, 0);
    EXPECT_EQ(apu.triangle.period, 0x700);
}

TEST_F(ApuTest, TriangleWalksItsTableAndHoldsTheLastLevelWhenStopped) {
    EXPECT_EQ(apu.triangle.output, 0);  // no step yet
    write(0x4015, 0x04);
    // Control is clear and the reload value is 127, so the single quarter frame below leaves a
    // nonzero linear counter and the sequencer runs.
    write(0x4008, 0x7F);
    write(0x400A, 0x00);  // period 0: one step per cycle
    write(0x400B, 0x08);
    clock_quarter_frame(m);
    std::array<uint8_t, 20> levels{};
    // With one step per cycle, the levels fall from 14 to 0, repeat 0 and then rise again.
    for (uint8_t& level : levels) {
        cycle();
        level = apu.triangle.output;
    }
    EXPECT_EQ(levels, (std::array<uint8_t, 20>{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0,
                                               0, 1, 2, 3, 4}));
    // A zero linear counter stops the sequencer, and the output keeps its last level, 4.
    apu.triangle.linear_counter = 0;
    cycles(10);
    EXPECT_EQ(apu.triangle.output, 4);
    apu.triangle.linear_counter = 5;
    // Disabling the channel zeroes its length, which stops the sequencer even with a nonzero
    // linear counter, and the level is again held.
    ASSERT_TRUE(apu_write_register(m, 0x4015, 0x00));  // length 0
    cycles(10);
    EXPECT_EQ(apu.triangle.output, 4);
}

TEST_F(ApuTest, TriangleStepLastsPeriodPlusOneCycles) {
    write(0x4015, 0x04);
    write(0x4008, 0x7F);
    write(0x400A, 0x05);
    write(0x400B, 0x08);
    clock_quarter_frame(m);
    // A zero timer makes the next cycle advance the step and reload the timer to 5, giving a known
    // starting point.
    apu.triangle.timer = 0;
    cycle();
    const uint8_t step = apu.triangle.step;
    cycles(5);
    EXPECT_EQ(apu.triangle.step, step);
    cycle();
    // The five cycles before this leave the step alone, and this sixth one advances it, wrapping
    // at 32.
    EXPECT_EQ(apu.triangle.step, (step + 1) & 31);
}

// For each of the 16 indices, the loop counts the cycles from one timer reload to the next, which
// is the period in CPU cycles.
TEST_F(ApuTest, NoisePeriodTableInCpuCycles) {
    constexpr std::array<uint16_t, 16> expected = {4,   8,   16,  32,  64,  96,   128,  160,
                                                   202, 254, 380, 508, 762, 1016, 2034, 4068};
    for (uint8_t index = 0; index < 16; ++index) {
        write(0x400E, index);
        EXPECT_EQ(apu.noise.period_index, index);
        apu.noise.timer = 0;
        cycle();  // shifts and reloads
        uint32_t elapsed = 0;
        do {
            cycle();
            ++elapsed;
        } while (apu.noise.timer != apu.noise.period);
        EXPECT_EQ(elapsed, expected[index]) << int(index);
    }
}

// One shift-register mode and the number of steps before the register comes back to 1.
struct LfsrCase {
    bool short_mode;
    uint32_t sequence_length;
};

class NoiseSequence : public testing::TestWithParam<LfsrCase> {};

TEST_P(NoiseSequence, FeedbackTapGivesTheKnownSequenceLength) {
    noise_channel n{};
    n.mode = GetParam().short_mode;
    // Starting from 1, the loop counts calls until the register is 1 again; the 40000 cap ends it
    // if the register never returns.
    n.lfsr = 1;
    n.period = 0;
    uint32_t steps = 0;
    do {
        noise_timer_step(&n);
        ++steps;
    } while (n.lfsr != 1 && steps < 40000);
    EXPECT_EQ(steps, GetParam().sequence_length);
}

INSTANTIATE_TEST_SUITE_P(Modes, NoiseSequence,
                         testing::Values(LfsrCase{false, 32767}, LfsrCase{true, 93}));

TEST_F(ApuTest, NoiseSoundsOnlyWhileBitZeroIsClear) {
    write(0x4015, 0x08);
    write(0x400C, 0x1A);  // constant volume 10
    write(0x400E, 0x00);
    write(0x400F, 0x08);
    // Each cycle, the output is the constant volume 10 while bit 0 of the shift register is clear,
    // and 0 while it is set.
    for (int i = 0; i < 64; ++i) {
        cycle();
        EXPECT_EQ(apu.noise.output, (apu.noise.lfsr & 1) ? 0 : 10);
    }
    write(0x4015, 0x00);
    cycle();  // the output follows in the next cycle
    EXPECT_EQ(apu.noise.output, 0);
}

// A fresh machine's first APU cycle leaves the shift register at 0x4000 and the timer at 3. An
// attached machine has already run eight APU cycles and eight frame-counter cycles during its cold
// reset.
TEST(ApuPowerOn, FirstCycleShiftsTheNoiseRegisterAndColdResetRunsEightCycles) {
    machine_ptr fresh = make_machine();
    apu_cycle(fresh.get());
    EXPECT_EQ(fresh->apu.noise.lfsr, 0x4000);
    EXPECT_EQ(fresh->apu.noise.timer, 3);
    machine_ptr attached = make_attached_machine();
    EXPECT_EQ(attached->apu.cycles, 8u);
    EXPECT_EQ(attached->apu.frame.counter, 8u);
}

}  // namespace
