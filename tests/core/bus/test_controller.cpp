// The controller ports through the bus: strobe and latch, the serial read
// order, the bits after the eighth, the open-bus bits and set_buttons.
#include <gtest/gtest.h>

#include "bus/bus.h"
#include "bus/dma.h"
#include "machine.h"
#include "core/test_rom.h"

namespace {

// Runs an attached machine whose reads and writes go through the bus and must succeed; strobe
// writes 1 then 0 to $4016.
class ControllerTest : public testing::Test {
protected:
    machine_ptr owner = make_attached_machine();
    core_machine* m = owner.get();
    pad_block& pad = m->pad;

    uint8_t read(uint16_t address) {
        uint8_t value = 0;
        EXPECT_TRUE(bus_read(m, address, "T", &value));
        return value;
    }
    void write(uint16_t address, uint8_t value) { EXPECT_TRUE(bus_write(m, address, value, "T")); }
    void strobe() {
        write(0x4016, 1);
        write(0x4016, 0);
    }
};

}  // namespace

TEST_F(ControllerTest, StrobeThenEightReadsGiveTheButtonsFromBit0) {
    set_buttons(m, 0, 0xA5);
    set_buttons(m, 1, 0x3C);
    strobe();
    // The 1 and the 0 each latch the buttons, so the strobe counts two latches.
    EXPECT_EQ(pad.latch_count, 2u);
    for (int bit = 0; bit < 8; ++bit) {
        EXPECT_EQ(read(0x4016) & 1, (0xA5 >> bit) & 1) << bit;
        EXPECT_EQ(read(0x4017) & 1, (0x3C >> bit) & 1) << bit;
    }
    // After eight reads, both ports return 1 in bit 0, while bits_read stays at 8.
    for (int extra = 0; extra < 3; ++extra) {
        EXPECT_EQ(read(0x4016) & 1, 1);
        EXPECT_EQ(read(0x4017) & 1, 1);
    }
    EXPECT_EQ(pad.bits_read[0], 8);
    // Eleven reads on each of two ports make 22.
    EXPECT_EQ(pad.read_count, 22u);
}

// While the strobe is high, each read returns the live A button without moving on, and set_buttons
// latches at once.
TEST_F(ControllerTest, StrobeHighReadsTheLiveAButtonAndSetButtonsLatches) {
    write(0x4016, 1);
    set_buttons(m, 0, 0x01);
    EXPECT_EQ(pad.latch_count, 2u);
    EXPECT_EQ(pad.latch[0], 0x01);
    EXPECT_EQ(read(0x4016) & 1, 1);
    EXPECT_EQ(read(0x4016) & 1, 1);
    set_buttons(m, 0, 0xFE);
    EXPECT_EQ(read(0x4016) & 1, 0);
    EXPECT_EQ(pad.bits_read[0], 0);
    // The three reads are counted, but bits_read stays 0 because the strobe is still high.
    EXPECT_EQ(pad.read_count, 3u);
}

TEST_F(ControllerTest, WithStrobeLowNewButtonsWaitForTheNextLatch) {
    set_buttons(m, 0, 0x01);
    strobe();
    // With the strobe low, set_buttons changes only the live state, so the latched A bit is still
    // read.
    set_buttons(m, 0, 0x00);
    EXPECT_EQ(pad.latch_count, 2u);
    EXPECT_EQ(read(0x4016) & 1, 1);
}

TEST_F(ControllerTest, ZeroWriteWithStrobeLowKeepsTheReadPosition) {
    set_buttons(m, 0, 0x02);
    strobe();
    read(0x4016);
    // A 0 written while the strobe is already low neither latches nor resets the read position.
    write(0x4016, 0);
    EXPECT_EQ(pad.latch_count, 2u);
    EXPECT_EQ(read(0x4016) & 1, 1);  // B, the second bit
}

TEST_F(ControllerTest, UpperBitsComeFromTheOpenBusLatch) {
    set_buttons(m, 0, 0x01);
    strobe();
    m->ram[0x10] = 0x40;
    read(0x0010);
    // Bits 7-5 come from the latch. 0x40 plus the A bit gives 0x41; with 0x5F, only 0x40 passes,
    // and the second read returns B, which is 0.
    EXPECT_EQ(read(0x4016), 0x41);
    m->ram[0x10] = 0x5F;  // only bits 7-5 pass
    read(0x0010);
    EXPECT_EQ(read(0x4016), 0x40);
}

TEST_F(ControllerTest, NullMachineAndBadPortsDoNothing) {
    // A null machine and port 2 are ignored: no live state changes and no read is counted.
    set_buttons(nullptr, 0, 1);
    set_buttons(m, 2, 0xFF);
    EXPECT_EQ(pad.live[0], 0);
    EXPECT_EQ(pad.live[1], 0);
    EXPECT_FALSE(controller_write(nullptr, 1));
    EXPECT_EQ(controller_read(nullptr, 0), 0);
    EXPECT_EQ(controller_read(m, 2), 0);
    EXPECT_EQ(pad.read_count, 0u);
}
