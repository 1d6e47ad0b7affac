// The CPU bus cycle: clocking, the address map, the open-bus latch and the
// per-step log.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "machine.h"
#include "core/test_rom.h"
#include "trap.h"

// A read, a write and an idle cycle each add one CPU cycle, three PPU dots and twelve master
// ticks: 3, 9 and 36 in all. Both cycle copies move in step.
TEST(Bus, EveryCycleClocksOnceThreeDotsTwelveTicks) {
    machine_ptr m = make_attached_machine();
    const clock_block before = m->clock;
    uint8_t v;
    ASSERT_TRUE(bus_read(m.get(), 0x0010, "T", &v));
    ASSERT_TRUE(bus_write(m.get(), 0x0010, 1, "T"));
    idle_cycle(m.get());
    EXPECT_EQ(m->clock.cpu_cycles, before.cpu_cycles + 3);
    EXPECT_EQ(m->clock.cpu_cycles_copy_a, before.cpu_cycles_copy_a + 3);
    EXPECT_EQ(m->clock.cpu_cycles_copy_b, before.cpu_cycles_copy_b + 3);
    EXPECT_EQ(m->clock.ppu_dots, before.ppu_dots + 9);
    EXPECT_EQ(m->clock.master, before.master + 36);
}

TEST(Bus, NullArgumentsDoNothing) {
    machine_ptr m = make_attached_machine();
    EXPECT_FALSE(bus_read(m.get(), 0, "T", nullptr));
    // The null output is refused before any cycle runs, so the count stays at the eight cold-reset
    // cycles.
    EXPECT_EQ(m->clock.cpu_cycles, 8u);
    uint8_t v;
    EXPECT_FALSE(bus_read(nullptr, 0, "T", &v));
    EXPECT_FALSE(bus_write(nullptr, 0, 0, "T"));
    idle_cycle(nullptr);
    begin_step(nullptr);
}

TEST(Bus, RamIsMirroredEvery2KiB) {
    machine_ptr m = make_attached_machine();
    m->ram[0] = 0x42;
    // Only the low 11 bits select RAM, so $0800, $1000 and $1800 all reach entry 0.
    for (uint16_t address : {0x0800, 0x1000, 0x1800}) {
        uint8_t v = 0;
        ASSERT_TRUE(bus_read(m.get(), address, "T", &v));
        EXPECT_EQ(v, 0x42) << std::hex << address;
    }
    ASSERT_TRUE(bus_write(m.get(), 0x1FFF, 0x99, "T"));
    // $1FFF masked to 11 bits is $07FF.
    EXPECT_EQ(m->ram[0x7FF], 0x99);
}

// Reads of $4018-$7FFF return the latch and leave it unchanged. A write there stores nothing but
// puts the written value on the latch.
TEST(Bus, EmptyRangeReturnsTheLatch) {
    machine_ptr m = make_attached_machine();
    m->bus.open_bus = 0x5C;
    for (uint16_t address : {0x4018, 0x5000, 0x6000, 0x7FFF}) {
        uint8_t v = 0;
        ASSERT_TRUE(bus_read(m.get(), address, "T", &v));
        EXPECT_EQ(v, 0x5C);
        EXPECT_EQ(m->bus.open_bus, 0x5C);
    }
    const uint8_t ram0 = m->ram[0];
    ASSERT_TRUE(bus_write(m.get(), 0x6000, 0x13, "T"));
    EXPECT_EQ(m->bus.open_bus, 0x13);
    EXPECT_EQ(m->ram[0], ram0);
}

// A read puts the value read on the latch and records the address; a write does the same with the
// written value.
TEST(Bus, ReadsAndWritesSetTheLatchAndBusFields) {
    machine_ptr m = make_attached_machine();
    m->ram[0x33] = 0x77;
    uint8_t v;
    ASSERT_TRUE(bus_read(m.get(), 0x0033, "T", &v));
    EXPECT_EQ(m->bus.open_bus, 0x77);
    EXPECT_EQ(m->bus.address, 0x0033);
    EXPECT_FALSE(m->bus.cycle_is_read);
    ASSERT_TRUE(bus_write(m.get(), 0x0044, 0x21, "T"));
    EXPECT_EQ(m->bus.open_bus, 0x21);
    EXPECT_EQ(m->bus.address, 0x0044);
    idle_cycle(m.get());
    EXPECT_EQ(m->bus.address, 0x0044);  // idle cycles touch neither field
}

TEST(Bus, ReadsTheFixedBankFromThePayload) {
    machine_ptr m = make_attached_machine();
    uint8_t low, high;
    // The two bytes at $FFFC/$FFFD read through the bus match the PC the CPU was started at.
    ASSERT_TRUE(bus_read(m.get(), 0xFFFC, "T", &low));
    ASSERT_TRUE(bus_read(m.get(), 0xFFFD, "T", &high));
    EXPECT_EQ(uint16_t(high << 8 | low), m->cpu.pc);
}

TEST(Bus, FailedReadKeepsTheLatchAndReportsFalse) {
    machine_ptr m = make_attached_machine();
    m->bus.open_bus = 0x66;
    uint8_t v = 0;
    // The failed read hands back the latch value and leaves the latch unchanged, and the trap
    // records code 4, its message and the address.
    EXPECT_FALSE(bus_read(m.get(), 0x8000, "T", &v));  // PRG mode unknown
    EXPECT_EQ(v, 0x66);
    EXPECT_EQ(m->bus.open_bus, 0x66);
    EXPECT_EQ(m->trap.code, 4);
    EXPECT_EQ(m->trap.message, "MMC3 PRG mode is unknown");
    EXPECT_EQ(m->trap.address, 0x8000);
}

// With a trap already pending, each access is still carried out and clocked, but reports false: 8
// + 2 = 10 cycles.
TEST(Bus, PendingTrapFailsEveryCycleButTheAccessHappens) {
    machine_ptr m = make_attached_machine();
    raise_trap(m.get(), 4, kNoBank, 0, 0, "t", "m");
    m->ram[1] = 0x12;
    uint8_t v = 0;
    EXPECT_FALSE(bus_read(m.get(), 0x0001, "T", &v));
    EXPECT_EQ(v, 0x12);
    EXPECT_EQ(m->bus.open_bus, 0x12);
    EXPECT_FALSE(bus_write(m.get(), 0x0002, 0x34, "T"));
    EXPECT_EQ(m->ram[2], 0x34);
    EXPECT_EQ(m->clock.cpu_cycles, 10u);
}

// The 128 writes fill the log, the idle cycle is not logged, and the 129th access is performed but
// not recorded.
TEST(Bus, LogKeepsTheFirst128AccessesOfAStep) {
    machine_ptr m = make_attached_machine();
    begin_step(m.get());
    uint8_t v;
    for (int i = 0; i < 128; ++i) ASSERT_TRUE(bus_write(m.get(), uint16_t(i), uint8_t(i), "STEP_WRITE"));
    idle_cycle(m.get());  // not logged
    ASSERT_TRUE(bus_read(m.get(), 0x0005, "STEP_READ", &v));  // the 129th: done, unrecorded
    EXPECT_EQ(v, 5);
    EXPECT_EQ(m->bus_log_count, 128u);
    const bus_access& first = m->bus_log[0];
    // The first logged access is cycle 9, right after the eight cold-reset cycles, and the 128th
    // is cycle 136.
    EXPECT_EQ(first.cycle, 9u);
    EXPECT_EQ(first.address, 0);
    EXPECT_TRUE(first.is_write);
    EXPECT_STREQ(first.step, "STEP_WRITE");
    const bus_access& last = m->bus_log[127];
    EXPECT_EQ(last.address, 127);
    EXPECT_EQ(last.value, 127);
    EXPECT_EQ(last.cycle, 8u + 128u);

    // Starting a step clears both the count and the stored entries.
    begin_step(m.get());
    EXPECT_EQ(m->bus_log_count, 0u);
    EXPECT_EQ(m->bus_log[127].step, nullptr);
    EXPECT_EQ(m->bus_log[0].cycle, 0u);
    ASSERT_TRUE(bus_read(m.get(), 0x0005, "STEP_READ", &v));
    EXPECT_FALSE(m->bus_log[0].is_write);
    EXPECT_EQ(m->bus_log[0].value, 5);
}
