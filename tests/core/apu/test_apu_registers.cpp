// Register access of $4000-$4017: status reads and writes, open bus, refusals.
#include "core/apu/apu_fixture.h"
#include "bus/bus.h"
#include "bus/dma.h"

namespace {

// Pulse 1, pulse 2, triangle and noise are all enabled, but only pulse 1 ($4003) and the triangle
// ($400B) get a length load. The status bits therefore follow the loaded lengths, not the enable
// mask.
TEST_F(ApuTest, StatusReadFollowsLengthCountersAndRemainingNotEnables) {
    write(0x4015, 0x0F);
    write(0x4003, 0x08);
    write(0x400B, 0x08);
    cycles(3);  // past the DMC's disable delay
    apu.dmc.remaining = 5;
    // Bit 5 of a status read comes from the open-bus latch, so the latch is cleared to keep it out
    // of the expected value.
    m->bus.open_bus = 0x00;
    // 0x01 for the pulse 1 length, 0x04 for the triangle length and 0x10 for the nonzero DMC
    // remaining count make 0x15.
    EXPECT_EQ(read(0x4015), 0x15);
    apu.pulse1.enabled = false;  // the enable alone is not reported
    EXPECT_EQ(read(0x4015), 0x15);
    // Writing only bit 4 disables the other four channels, and their length bits then read back as
    // zero.
    write(0x4015, 0x10);
    EXPECT_EQ(read(0x4015) & 0x0F, 0x00);
}

TEST_F(ApuTest, StatusReadTakesBitFiveFromTheOpenBusLatch) {
    m->bus.open_bus = 0xFF;
    // Only bit 5 of the latch passes through: 0xFF gives 0x20, and 0xDF, which has bit 5 clear,
    // gives 0x00.
    EXPECT_EQ(read(0x4015), 0x20);
    m->bus.open_bus = 0xDF;
    EXPECT_EQ(read(0x4015), 0x00);
}

TEST_F(ApuTest, StatusReadThroughTheBusSetsTheOpenBusLatch) {
    apu.frame.irq_flag = true;
    m->bus.open_bus = 0x20;
    uint8_t value = 0;
    ASSERT_TRUE(bus_read(m, 0x4015, "DATA_READ", &value));
    // 0x40 comes from the frame IRQ flag and 0x20 from the latch. The bus read then stores 0x60 in
    // the latch, and the status read clears the flag.
    EXPECT_EQ(value, 0x60);
    EXPECT_EQ(m->bus.open_bus, 0x60);
    EXPECT_FALSE(apu.frame.irq_flag);
}

TEST_F(ApuTest, WriteOnlyRegistersReadAsTheOpenBusLatch) {
    m->bus.open_bus = 0x5C;
    // Covers $4000 through $4014 inclusive, and the failure message streams the failing address.
    for (uint16_t address = 0x4000; address <= 0x4014; ++address) {
        uint8_t value = 0;
        ASSERT_TRUE(apu_read_register(m, address, &value)) << address;
        EXPECT_EQ(value, 0x5C) << address;
    }
}

// Every refused read here leaves the output at 0x77: addresses outside $4000-$4017, a null output
// pointer and a null machine all return false.
TEST_F(ApuTest, OutOfRangeAndNullAccessesAreRefused) {
    uint8_t value = 0x77;
    EXPECT_FALSE(apu_read_register(m, 0x3FFF, &value));
    EXPECT_FALSE(apu_read_register(m, 0x4018, &value));
    EXPECT_FALSE(apu_read_register(m, 0x4015, nullptr));
    EXPECT_FALSE(apu_read_register(nullptr, 0x4015, &value));
    EXPECT_EQ(value, 0x77);
    // Writes to $4014 and $4018, and writes with a null machine, are refused, while $4009 and
    // $400D are accepted.
    EXPECT_FALSE(apu_write_register(m, 0x4014, 0x02));
    EXPECT_FALSE(apu_write_register(m, 0x4018, 0x0F));
    EXPECT_FALSE(apu_write_register(nullptr, 0x4015, 0x0F));
    EXPECT_TRUE(apu_write_register(m, 0x4009, 0xFF));
    EXPECT_TRUE(apu_write_register(m, 0x400D, 0xFF));
    // Both calls must simply return when given a null machine.
    apu_cycle(nullptr);
    apu_reset(nullptr);
}

// Reset keeps the live button state and the open-bus latch. It clears the latched controller
// state, the DMC fetch count, the bus address and the APU IRQ line.
TEST_F(ApuTest, ResetKeepsTheLiveButtonsAndClearsThePortsAndDma) {
    m->pad.live[0] = 0x81;
    m->pad.live[1] = 0x42;
    m->pad.latch[0] = 0x81;
    m->pad.bits_read[0] = 3;
    m->pad.strobe = true;
    m->pad.read_count = 9;
    m->dma.dmc_fetches = 4;
    m->bus.address = 0x4016;
    m->bus.open_bus = 0x3C;
    m->cpu.apu_irq_line = true;
    apu_reset(m);
    EXPECT_EQ(m->pad.live[0], 0x81);
    EXPECT_EQ(m->pad.live[1], 0x42);
    EXPECT_EQ(m->pad.latch[0], 0);
    EXPECT_EQ(m->pad.bits_read[0], 0);
    EXPECT_FALSE(m->pad.strobe);
    EXPECT_EQ(m->pad.read_count, 0u);
    EXPECT_EQ(m->dma.dmc_fetches, 0u);
    EXPECT_EQ(m->bus.address, 0);
    EXPECT_EQ(m->bus.open_bus, 0x3C);
    EXPECT_FALSE(m->cpu.apu_irq_line);
    // These are the values reset loads: frame write delay 255, DMC period 427, an empty DMC buffer
    // and a zero cycle count.
    EXPECT_EQ(apu.frame.write_delay, 255);
    EXPECT_EQ(apu.dmc.period, 427);
    EXPECT_TRUE(apu.dmc.buffer_empty);
    EXPECT_EQ(apu.cycles, 0u);
}

}  // namespace

namespace {

TEST_F(ApuTest, PortRegistersReachTheControllers) {
    set_buttons(m, 0, 0x05);
    set_buttons(m, 1, 0x02);
    // A 1 then a 0 on $4016 latches the buttons of both ports.
    write(0x4016, 0x01);
    write(0x4016, 0x00);
    m->bus.open_bus = 0x40;
    uint8_t port0 = 0;
    uint8_t port1 = 0;
    for (int bit = 0; bit < 8; ++bit) {
        port0 |= (read(0x4016) & 1) << bit;
        port1 |= (read(0x4017) & 1) << bit;
    }
    EXPECT_EQ(port0, 0x05);
    EXPECT_EQ(port1, 0x02);
    // The ninth read of port 0 gives 1 in bit 0, with 0x40 from the open-bus latch in the upper
    // bits.
    EXPECT_EQ(read(0x4016), 0x41);
}

}  // namespace
