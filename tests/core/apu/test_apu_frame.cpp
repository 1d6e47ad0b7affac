// The frame sequencer: step timing in both modes, the $4017 write delay by
// cycle parity, and the frame interrupt with its acknowledgement.
#include <vector>

#include "core/apu/apu_fixture.h"
#include "bus/bus.h"

namespace {

struct FrameEvent {
    uint32_t cycle;  // cycles since the $4017 write took effect (that cycle is 0)
    bool quarter;
    bool half;
    bool operator==(const FrameEvent&) const = default;
};

void PrintTo(const FrameEvent& e, std::ostream* os) {
    *os << "{" << e.cycle << (e.quarter ? " Q" : "") << (e.half ? " H" : "") << "}";
}

class FrameSequencer : public ApuTest {
protected:
    // Pulse 1's envelope (divider period 0) counts quarter clocks, its
    // length counter half clocks.
    void SetUp() override {
        write(0x4015, 0x01);
        write(0x4000, 0x00);
        write(0x4003, 0x08);  // length 254, envelope start
    }

    // Writes $4017 and waits for it to take effect; returns the delay seen.
    int write_frame_and_settle(uint8_t value) {
        write(0x4017, value);
        int delay = 0;
        while (apu.frame.write_delay != 255) {
            cycle();
            ++delay;
        }
        return delay;
    }

    std::vector<FrameEvent> record(uint32_t span) {
        std::vector<FrameEvent> events;
        for (uint32_t i = 1; i <= span; ++i) {
            const envelope_unit before = apu.pulse1.envelope;
            const uint8_t length = apu.pulse1.length;
            cycle();
            const bool quarter = before.start != apu.pulse1.envelope.start ||
                                 before.decay != apu.pulse1.envelope.decay;
            const bool half = length != apu.pulse1.length;
            if (quarter || half) events.push_back({i, quarter, half});
        }
        return events;
    }
};

TEST_F(FrameSequencer, FourStepSequenceClocksAndRepeatsEvery29830Cycles) {
    write_frame_and_settle(0x00);
    EXPECT_EQ(apu.frame.counter, 1u);
    const std::vector<FrameEvent> expected = {
        {7456, true, false},          {14912, true, true},          {22370, true, false},
        {29828, true, true},          {29830 + 7456, true, false},  {29830 + 14912, true, true},
        {29830 + 22370, true, false}, {29830 + 29828, true, true},
    };
    EXPECT_EQ(record(2 * 29830), expected);
}

TEST_F(FrameSequencer, FiveStepSequenceClocksAtOnceAndRepeatsEvery37282Cycles) {
    const uint8_t length = apu.pulse1.length;
    write_frame_and_settle(0x80);
    // The cycle of the write's effect clocks a quarter and a half frame.
    EXPECT_FALSE(apu.pulse1.envelope.start);
    EXPECT_EQ(apu.pulse1.length, length - 1);
    EXPECT_EQ(apu.frame.counter, 1u);
    const std::vector<FrameEvent> expected = {
        {7456, true, false},          {14912, true, true},          {22370, true, false},
        {37280, true, true},          {37282 + 7456, true, false},  {37282 + 14912, true, true},
        {37282 + 22370, true, false}, {37282 + 37280, true, true},
    };
    EXPECT_EQ(record(2 * 37282), expected);
    EXPECT_FALSE(apu.frame.irq_flag);
}

TEST_F(FrameSequencer, WriteDelayIsThreeCyclesOnEvenCountsAndFourOnOdd) {
    align_next_cycle(true);
    EXPECT_EQ(write_frame_and_settle(0x80), 3);
    align_next_cycle(false);
    EXPECT_EQ(write_frame_and_settle(0x80), 4);
}

TEST_F(FrameSequencer, ASecondWriteReplacesThePendingOne) {
    align_next_cycle(true);
    write(0x4017, 0x80);
    cycle();
    align_next_cycle(true);
    write(0x4017, 0x00);
    cycles(2);
    EXPECT_FALSE(apu.frame.five_step);
    EXPECT_NE(apu.frame.write_delay, 255);
    cycle();
    EXPECT_EQ(apu.frame.write_delay, 255);
    EXPECT_FALSE(apu.frame.five_step);
    EXPECT_EQ(apu.frame.counter, 1u);
}

TEST_F(ApuTest, FrameWriteThroughTheBusTakesEffectInTheThirdFollowingCycle) {
    if ((m->clock.cpu_cycles + 1) % 2 != 0) idle_cycle(m);
    ASSERT_TRUE(bus_write(m, 0x4017, 0x80, "DATA_WRITE"));
    idle_cycle(m);
    idle_cycle(m);
    EXPECT_FALSE(apu.frame.five_step);
    idle_cycle(m);
    EXPECT_TRUE(apu.frame.five_step);
    EXPECT_EQ(apu.frame.counter, 1u);
}

// Runs cycles until the next one makes the frame counter `to`.
void run_to_counter(core_machine* m, uint32_t to) {
    while (m->apu.frame.counter + 1 != to) {
        ++m->clock.cpu_cycles;
        apu_cycle(m);
    }
}

TEST_F(ApuTest, FrameIrqIsRaisedFromCounter29828AndLevelsTheIrqLine) {
    write(0x4017, 0x00);
    cycles(4);
    run_to_counter(m, 29828);
    EXPECT_FALSE(apu.frame.irq_flag);
    cycle();
    EXPECT_TRUE(apu.frame.irq_flag);
    EXPECT_TRUE(m->cpu.apu_irq_line);
    cycles(2);
    EXPECT_EQ(apu.frame.counter, 0u);
    cycles(1000);
    EXPECT_TRUE(m->cpu.apu_irq_line);  // a level until acknowledged
}

class FrameIrqRead : public ApuTest, public testing::WithParamInterface<uint32_t> {};

// A $4015 read in one of the three setting cycles reports and clears the
// flag; only the first two are followed by another setting cycle.
TEST_P(FrameIrqRead, ReadReportsAndClearsTheFlagUntilTheNextSettingCycle) {
    const uint32_t counter = GetParam();
    write(0x4017, 0x00);
    cycles(4);
    run_to_counter(m, counter);
    EXPECT_EQ(read(0x4015) & 0x40, 0x40);
    EXPECT_FALSE(apu.frame.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
    cycle();
    EXPECT_EQ(apu.frame.irq_flag, counter != 29830);
    if (counter == 29830) {
        run_to_counter(m, 29828);
        EXPECT_FALSE(apu.frame.irq_flag);
        cycle();
        EXPECT_TRUE(apu.frame.irq_flag);
    }
}

INSTANTIATE_TEST_SUITE_P(Counters, FrameIrqRead, testing::Values(29828u, 29829u, 29830u));

TEST_F(ApuTest, FiveStepModeNeverRaisesTheFrameIrq) {
    write(0x4017, 0x80);
    cycles(3 * 37282);
    EXPECT_FALSE(apu.frame.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
}

TEST_F(ApuTest, InhibitClearsTheFrameIrqInTheWriteCycleAndPreventsIt) {
    write(0x4017, 0x00);
    cycles(4);
    run_to_counter(m, 29829);
    cycle();
    ASSERT_TRUE(apu.frame.irq_flag);
    write(0x4017, 0x40);
    EXPECT_FALSE(apu.frame.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
    EXPECT_NE(apu.frame.write_delay, 255);  // mode and counter still pending
    cycles(2 * 29830);
    EXPECT_FALSE(apu.frame.irq_flag);
}

}  // namespace
