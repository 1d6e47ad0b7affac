// The DMC: rates, output unit, sample addresses, fetch requests, delays, IRQ.
#include <array>

#include "apu/dmc.h"
#include "core/apu/apu_fixture.h"
#include "bus/bus.h"

namespace {

TEST_F(ApuTest, DmcRateTableInCpuCyclesPerBit) {
    constexpr std::array<uint16_t, 16> expected = {428, 380, 340, 320, 286, 254, 226, 214,
                                                   190, 160, 142, 128, 106, 84,  72,  54};
    for (uint8_t index = 0; index < 16; ++index) {
        write(0x4010, index);
        EXPECT_EQ(apu.dmc.rate_index, index);
        apu.dmc.timer = 0;
        cycle();
        uint32_t elapsed = 0;
        do {
            cycle();
            ++elapsed;
        } while (apu.dmc.timer != apu.dmc.period);
        EXPECT_EQ(elapsed, expected[index]) << int(index);
    }
}

TEST_F(ApuTest, RateWriteKeepsTheRunningTimer) {
    apu.dmc.timer = 100;
    write(0x4010, 0x0F);
    EXPECT_EQ(apu.dmc.timer, 99);
    EXPECT_EQ(apu.dmc.period, 53);
}

TEST_F(ApuTest, SampleAddressAndLengthRegisters) {
    const struct {
        uint8_t value;
        uint16_t address;
        uint16_t length;
    } cases[] = {{0x00, 0xC000, 1}, {0x01, 0xC040, 17}, {0x80, 0xE000, 2049}, {0xFF, 0xFFC0, 4081}};
    for (const auto& c : cases) {
        write(0x4012, c.value);
        write(0x4013, c.value);
        EXPECT_EQ(apu.dmc.sample_address, c.address);
        EXPECT_EQ(apu.dmc.sample_length, c.length);
    }
    write(0x4011, 0xFF);
    EXPECT_EQ(apu.dmc.level, 0x7F);
}

struct LevelCase {
    uint8_t level;
    uint8_t bit;
    uint8_t after;
};

class DmcLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(DmcLevel, StepsByTwoAndStaysWithinRange) {
    dmc_channel d{};
    d.bits = 8;
    d.level = GetParam().level;
    d.shift = GetParam().bit;
    dmc_output_step(&d);
    EXPECT_EQ(d.level, GetParam().after);
    EXPECT_EQ(d.shift, 0);
    EXPECT_EQ(d.bits, 7);
}

INSTANTIATE_TEST_SUITE_P(Edges, DmcLevel,
                         testing::Values(LevelCase{64, 1, 66}, LevelCase{64, 0, 62},
                                         LevelCase{125, 1, 127}, LevelCase{126, 1, 126},
                                         LevelCase{127, 1, 127}, LevelCase{2, 0, 0},
                                         LevelCase{1, 0, 1}, LevelCase{0, 0, 0}));

TEST(DmcOutputUnit, SilentWithoutABufferAndRefillsAfterEightBits) {
    dmc_channel d{};
    d.bits = 1;
    d.silence = true;
    d.buffer_empty = true;
    d.level = 40;
    d.shift = 0xFF;
    dmc_output_step(&d);
    EXPECT_EQ(d.level, 40);  // silence holds the level
    EXPECT_EQ(d.bits, 8);
    EXPECT_TRUE(d.silence);

    d.bits = 1;
    d.buffer = 0xA5;
    d.buffer_empty = false;
    d.remaining = 3;
    dmc_output_step(&d);
    EXPECT_EQ(d.shift, 0xA5);
    EXPECT_FALSE(d.silence);
    EXPECT_TRUE(d.buffer_empty);
    EXPECT_TRUE(d.dma_pending);
}

TEST_F(ApuTest, FetchCompletionAdvancesWrapsAndLoops) {
    apu.dmc.address = 0xFFFF;
    apu.dmc.remaining = 2;
    apu.dmc.dma_pending = true;
    dmc_fill_buffer(m, 0x5A);
    EXPECT_EQ(apu.dmc.address, 0x8000);
    EXPECT_EQ(apu.dmc.remaining, 1);
    EXPECT_EQ(apu.dmc.buffer, 0x5A);
    EXPECT_FALSE(apu.dmc.buffer_empty);
    EXPECT_FALSE(apu.dmc.dma_pending);

    write(0x4010, 0xC0);  // IRQ enabled, loop
    write(0x4012, 0x10);
    write(0x4013, 0x02);
    dmc_fill_buffer(m, 0);
    EXPECT_EQ(apu.dmc.address, 0xC400);
    EXPECT_EQ(apu.dmc.remaining, 33);
    EXPECT_FALSE(apu.dmc.irq_flag);
}

TEST_F(ApuTest, LastFetchRaisesTheIrqUntilAcknowledgedByWrites) {
    write(0x4010, 0x80);
    apu.dmc.remaining = 1;
    dmc_fill_buffer(m, 0);
    EXPECT_TRUE(apu.dmc.irq_flag);
    EXPECT_TRUE(m->cpu.apu_irq_line);
    // A status read reports it and leaves it set.
    EXPECT_EQ(read(0x4015) & 0x80, 0x80);
    EXPECT_EQ(read(0x4015) & 0x80, 0x80);
    EXPECT_TRUE(m->cpu.apu_irq_line);
    write(0x4010, 0x0F);
    EXPECT_FALSE(apu.dmc.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);

    write(0x4010, 0x80);
    apu.dmc.remaining = 1;
    dmc_fill_buffer(m, 0);
    write(0x4015, 0x00);
    EXPECT_FALSE(apu.dmc.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
}

TEST_F(ApuTest, LastFetchWithoutIrqEnableRaisesNothing) {
    write(0x4010, 0x00);
    apu.dmc.remaining = 1;
    dmc_fill_buffer(m, 0);
    EXPECT_FALSE(apu.dmc.irq_flag);
    EXPECT_EQ(apu.dmc.remaining, 0);
}

class DmcDelay : public ApuTest, public testing::WithParamInterface<bool> {};

// The first fetch request comes in the second cycle after the enabling write
// on an even cycle count, in the third on an odd one.
TEST_P(DmcDelay, StartRequestsTheFirstFetchAfterTheParityDelay) {
    const bool even = GetParam();
    write(0x4012, 0x04);
    write(0x4013, 0x01);
    align_next_cycle(even);
    write(0x4015, 0x10);
    EXPECT_EQ(apu.dmc.address, 0xC100);
    EXPECT_EQ(apu.dmc.remaining, 17);
    const int delay = even ? 2 : 3;
    for (int i = 1; i < delay; ++i) {
        cycle();
        EXPECT_FALSE(apu.dmc.dma_pending) << i;
    }
    cycle();
    EXPECT_TRUE(apu.dmc.dma_pending);
}

TEST_P(DmcDelay, DisableTakesEffectAfterTheParityDelay) {
    const bool even = GetParam();
    write(0x4015, 0x10);
    cycles(4);
    ASSERT_TRUE(apu.dmc.dma_pending);
    align_next_cycle(even);
    write(0x4015, 0x00);
    const int delay = even ? 2 : 3;
    for (int i = 1; i < delay; ++i) {
        EXPECT_EQ(read(0x4015) & 0x10, 0x10) << i;
    }
    cycle();
    EXPECT_EQ(apu.dmc.remaining, 0);
    EXPECT_FALSE(apu.dmc.dma_pending);
    EXPECT_EQ(read(0x4015) & 0x10, 0);
}

INSTANTIATE_TEST_SUITE_P(Parity, DmcDelay, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "Even" : "Odd";
                         });

TEST_F(ApuTest, EnableWhilePlayingNeitherRestartsNorCancelsADisable) {
    write(0x4013, 0x01);
    write(0x4015, 0x10);
    dmc_fill_buffer(m, 0x11);
    ASSERT_EQ(apu.dmc.remaining, 16);
    align_next_cycle(true);
    write(0x4015, 0x00);
    write(0x4015, 0x10);  // remaining is still 16: nothing restarts
    EXPECT_EQ(apu.dmc.remaining, 16);
    EXPECT_EQ(apu.dmc.address, 0xC001);
    cycle();
    EXPECT_EQ(apu.dmc.remaining, 0);  // the disable delay kept counting

    write(0x4015, 0x10);  // remaining 0: restarts
    EXPECT_EQ(apu.dmc.address, 0xC000);
    EXPECT_EQ(apu.dmc.remaining, 17);
}

}  // namespace

namespace {

// Through the bus: the request raised by a $4015 start is served by a DMC
// DMA that hands the byte at the sample address back to the channel.
TEST_F(ApuTest, BusServesTheFetchRequestWithTheSampleByte) {
    ASSERT_TRUE(bus_write(m, 0x4010, 0x80, "DATA_WRITE"));  // IRQ at the end
    ASSERT_TRUE(bus_write(m, 0x4012, 0x80, "DATA_WRITE"));  // $E000, always bank 63
    ASSERT_TRUE(bus_write(m, 0x4015, 0x10, "DATA_WRITE"));
    for (int i = 0; i < 4 && m->dma.dmc_fetches == 0; ++i) idle_cycle(m);
    ASSERT_EQ(m->dma.dmc_fetches, 1u);
    EXPECT_EQ(apu.dmc.buffer, m->prg_copy[63 * 8192]);
    EXPECT_FALSE(apu.dmc.buffer_empty);
    EXPECT_FALSE(apu.dmc.dma_pending);
    EXPECT_EQ(apu.dmc.address, 0xE001);
    EXPECT_EQ(apu.dmc.remaining, 0);
    EXPECT_TRUE(apu.dmc.irq_flag);
    EXPECT_TRUE(m->cpu.apu_irq_line);
}

}  // namespace

namespace {

// A disable that runs out inside the stall of a fetch already under way
// stops the sample: the fetched byte is the last, and the sample neither
// loops ($4010 bit 6) nor raises the DMC interrupt (bit 7).
class DisableInStall : public ApuTest, public testing::WithParamInterface<uint8_t> {};

TEST_P(DisableInStall, StopsTheSampleForGood) {
    ASSERT_TRUE(bus_write(m, 0x4010, GetParam(), "DATA_WRITE"));
    ASSERT_TRUE(bus_write(m, 0x4012, 0x80, "DATA_WRITE"));  // $E000, always bank 63
    ASSERT_TRUE(bus_write(m, 0x4013, 0x01, "DATA_WRITE"));
    if ((m->clock.cpu_cycles + 1) % 2 != 0) idle_cycle(m);
    // Start on an even count: the fetch is requested two cycles later; the
    // disable one cycle after the start (odd: 3 cycles) runs out in its stall.
    ASSERT_TRUE(bus_write(m, 0x4015, 0x10, "DATA_WRITE"));
    ASSERT_TRUE(bus_write(m, 0x4015, 0x00, "DATA_WRITE"));
    ASSERT_EQ(m->dma.dmc_fetches, 0u);
    idle_cycle(m);
    ASSERT_EQ(m->dma.dmc_fetches, 1u);
    EXPECT_EQ(apu.dmc.buffer, m->prg_copy[63 * 8192]);
    EXPECT_EQ(apu.dmc.remaining, 0);
    EXPECT_FALSE(apu.dmc.dma_pending);
    EXPECT_FALSE(apu.dmc.irq_flag);
    EXPECT_FALSE(m->cpu.apu_irq_line);
    for (int i = 0; i < 5000; ++i) idle_cycle(m);
    EXPECT_EQ(m->dma.dmc_fetches, 1u);
    EXPECT_EQ(apu.dmc.remaining, 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, DisableInStall, testing::Values(uint8_t{0x4F}, uint8_t{0x8F}),
                         [](const testing::TestParamInfo<uint8_t>& info) {
                             return info.param == 0x4F ? "Loop" : "Irq";
                         });

}  // namespace
