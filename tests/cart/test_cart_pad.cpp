// The cartridge's controller read against the DMC: a sample fetch that
// falls on a $4016 read drops one bit of it, and the DMC's phase at power-on
// decides which reads that hits. The ship must move the same in every phase.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "core_interface.h"
#include "machine.h"
#include "core/test_rom.h"

namespace {

// The DMC output unit's timer and bit count at power-on (the first is the
// core's own). The tune's looping sample, in its fifth step, fetches a byte
// every 432 cycles in that phase.
struct dmc_phase {
    uint16_t timer;
    uint8_t bits;
};

constexpr dmc_phase kPhases[] = {
    {427, 8}, {0, 1}, {0, 7}, {31, 1}, {186, 1}, {217, 4}, {341, 7}, {403, 1},
};
constexpr int kFrames = 90;
constexpr uint8_t kUpLeft = 0x50;

struct game_state {
    uint8_t ship_x, ship_y, buttons;
    uint64_t conflicts;
};

game_state run_in_phase(const dmc_phase& phase) {
    machine_ptr machine = make_attached_machine();
    core_machine* m = machine.get();
    m->apu.dmc.timer = phase.timer;
    m->apu.dmc.bits = phase.bits;
    for (int frame = 0; frame < kFrames; ++frame) {
        run_result r{};
        EXPECT_EQ(core_run_frame(m, kUpLeft, 0, 0, &r), 1);
        EXPECT_EQ(r.trap_kind, 0u) << m->trap.message;
        if (r.trap_kind != 0) break;
    }
    auto ram = [&](const char* name) { return m->ram[cart_symbol(name) & 0x07FF]; };
    return {ram("ship_x"), ram("ship_y"), ram("buttons"), m->pad.dmc_conflict_count};
}

class CartPad : public testing::Test {
protected:
    void SetUp() override {
        if (!sealed_cart()) GTEST_SKIP() << "the core is built for another ROM";
    }
};

TEST_F(CartPad, ShipMovesAlikeInEveryDmcPhase) {
    const game_state first = run_in_phase(kPhases[0]);
    EXPECT_EQ(int(first.buttons), int(kUpLeft));
    // Up and Left from (120, 96), one pixel a frame from the first frame
    // the main loop runs.
    EXPECT_EQ(uint8_t(120 - first.ship_x), uint8_t(96 - first.ship_y));
    uint64_t conflicts = first.conflicts;
    for (std::size_t i = 1; i < std::size(kPhases); ++i) {
        const dmc_phase& phase = kPhases[i];
        const game_state s = run_in_phase(phase);
        const std::string where = "timer " + std::to_string(phase.timer) + " bits " + std::to_string(phase.bits);
        EXPECT_EQ(int(s.ship_x), int(first.ship_x)) << where;
        EXPECT_EQ(int(s.ship_y), int(first.ship_y)) << where;
        EXPECT_EQ(int(s.buttons), int(first.buttons)) << where;
        conflicts += s.conflicts;
    }
    EXPECT_GT(conflicts, 0u) << "no phase made a fetch fall on a controller read";
}

}  // namespace
