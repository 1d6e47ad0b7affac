// Random sequences of PPU, APU, DMA and mapper register accesses at random
// cycles, made by bus calls on the fast core and on the reference model
// alike, compared after every few accesses. KVX_DIFF_REGISTER_OPS
// lengthens the run, KVX_DIFF_SEED changes it.
#include <gtest/gtest.h>

#include <random>

#include "apu/apu.h"
#include "bus/bus.h"
#include "core/differential/twin.h"
#include "core_interface.h"
#include "ppu/ppu.h"

namespace {

// Inside a frame run the units may lag behind the clock; the accesses here
// are made the same way, and the units are brought up to date to compare.
void defer_units(core_machine* m, bool on) {
    apu_defer(m, on);
    ppu_defer(m, on);
}

struct bus_op {
    enum kind_t { idle, read, write } kind;
    uint16_t address;
    uint8_t value;
    uint32_t cycles;  // idle cycles before the access
};

bus_op random_access(std::mt19937_64& random) {
    bus_op a{bus_op::write, 0, uint8_t(random()), uint32_t(random() % 64)};
    if (random() % 6 == 0) a.cycles = uint32_t(random() % 3000);
    switch (random() % 12) {
        case 0:
            a.kind = bus_op::idle;
            a.cycles = uint32_t(random() % 30000);
            break;
        case 1:  // the channels' registers
        case 2:
            a.address = uint16_t(0x4000 + random() % 0x14);
            break;
        case 3:  // $4015: channels and DMC on or off, and its read
            a.address = 0x4015;
            a.kind = random() % 2 ? bus_op::read : bus_op::write;
            break;
        case 4:  // the frame sequencer's mode and interrupt
            a.address = 0x4017;
            a.value &= 0xC0;
            break;
        case 5:  // DMC rate, loop and interrupt, sample address and length
            a.address = uint16_t(0x4010 + random() % 4);
            if (a.address == 0x4013) a.value &= 0x03;
            break;
        case 6: {  // OAM DMA from RAM, the PPU or APU registers, or PRG
            static constexpr uint8_t pages[] = {0x00, 0x02, 0x07, 0x20, 0x3F, 0x40, 0x60, 0x80, 0xC0, 0xFF};
            a.address = 0x4014;
            a.value = pages[random() % sizeof pages];
            break;
        }
        case 7:  // PPU registers and their mirrors
            a.address = uint16_t(0x2000 + random() % 0x2000);
            a.kind = random() % 2 ? bus_op::read : bus_op::write;
            break;
        case 8:  // the mapper: banks, mirroring, the IRQ counter
            a.address = uint16_t(0x8000 + (random() % 4) * 0x2000 + random() % 2);
            break;
        case 9:  // the controller ports
            a.address = uint16_t(0x4016 + random() % 2);
            a.kind = random() % 3 ? bus_op::read : bus_op::write;
            a.value &= 1;
            break;
        case 10:  // APU reads of every address
            a.address = uint16_t(0x4000 + random() % 0x18);
            a.kind = bus_op::read;
            break;
        default:  // RAM and PRG
            a.address = uint16_t(random() % 2 ? random() % 0x2000 : 0x8000 + random() % 0x8000);
            a.kind = random() % 2 ? bus_op::read : bus_op::write;
            if (a.address >= 0x8000) a.kind = bus_op::read;
            break;
    }
    return a;
}

void perform(core_machine* m, const bus_op& a) {
    for (uint32_t i = 0; i < a.cycles; ++i) idle_cycle(m);
    uint8_t value = 0;
    if (a.kind == bus_op::read) bus_read(m, a.address, "FUZZ_READ", &value);
    if (a.kind == bus_op::write) bus_write(m, a.address, a.value, "FUZZ_WRITE");
}

}  // namespace

TEST(Differential, RandomRegisterAccessesAtRandomCycles) {
    twin t;
    // The cartridge's start makes every mapper register known.
    for (int frame = 0; frame < 30; ++frame) {
        run_result a{}, b{};
        ASSERT_EQ(core_run_frame(t.fast, 0, 0, 0, &a), 1);
        ASSERT_EQ(core_run_frame(t.reference, 0, 0, 0, &b), 1);
        ASSERT_EQ(a.trap_kind, 0u);
    }
    ASSERT_TRUE(same_state(t.fast, t.reference));
    std::mt19937_64 random(env_count("KVX_DIFF_SEED", 1985) + 2);
    const uint64_t ops = env_count("KVX_DIFF_REGISTER_OPS", 20000);
    for (uint64_t done = 0; done < ops;) {
        const uint64_t batch = 1 + random() % 16;
        std::vector<bus_op> accesses;
        for (uint64_t i = 0; i < batch; ++i) accesses.push_back(random_access(random));
        for (int which = 0; which < 2; ++which) {
            core_machine* m = t.machine(which);
            begin_step(m);
            defer_units(m, true);
            for (const bus_op& a : accesses) perform(m, a);
            defer_units(m, false);
        }
        ASSERT_TRUE(same_state(t.fast, t.reference)) << "after bus_op " << done + batch;
        done += batch;
    }
}
