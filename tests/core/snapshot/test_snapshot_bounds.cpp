// A payload whose digest matches is still outside input: every value that
// would leave the machine's invariants (and could index past a table or
// shift too far) makes the whole load fail. Each case gives the largest
// value the machine keeps, which loads, and the first one past it, which
// is refused and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/apu/apu_fixture.h"
#include "snapshot/bounds.h"
#include "core/test_rom.h"
#include "core/snapshot/test_snapshot_support.h"

namespace {

using edit = std::function<void(core_machine*)>;

// within sets a field to the edge value the checks accept, and beyond sets the first value past
// it. A case with an empty within checks a flag or field that must be clear in a saved state.
struct bound_case {
    const char* name;
    edit within;
    edit beyond;
};

std::vector<bound_case> bound_cases() {
    return {
        {"cpu.p bit 5 and B", [](core_machine* m) { m->cpu.p = 0xEF; }, [](core_machine* m) { m->cpu.p = 0x34; }},
        {"cpu.p bit 5 clear", [](core_machine* m) { m->cpu.p = 0x20; }, [](core_machine* m) { m->cpu.p = 0x04; }},
        {"mmc3.r[0] even", [](core_machine* m) { m->mmc3.r[0] = 0xFE; }, [](core_machine* m) { m->mmc3.r[0] = 3; }},
        {"mmc3.r[1] even", [](core_machine* m) { m->mmc3.r[1] = 2; }, [](core_machine* m) { m->mmc3.r[1] = 0xFF; }},
        {"mmc3.mirroring", [](core_machine* m) { m->mmc3.mirroring = 1; }, [](core_machine* m) { m->mmc3.mirroring = 2; }},
        {"ppu.status low bits", [](core_machine* m) { m->ppu.status = 0xE0; }, [](core_machine* m) { m->ppu.status = 0x10; }},
        {"ppu.v", [](core_machine* m) { m->ppu.v = 0x7FFF; }, [](core_machine* m) { m->ppu.v = 0x8000; }},
        {"ppu.t", [](core_machine* m) { m->ppu.t = 0x7FFF; }, [](core_machine* m) { m->ppu.t = 0xFFFF; }},
        {"ppu.fine_x", [](core_machine* m) { m->ppu.fine_x = 7; }, [](core_machine* m) { m->ppu.fine_x = 8; }},
        {"ppu.scanline high", [](core_machine* m) { m->ppu.scanline = 260; }, [](core_machine* m) { m->ppu.scanline = 261; }},
        {"ppu.scanline low", [](core_machine* m) { m->ppu.scanline = -1; }, [](core_machine* m) { m->ppu.scanline = -2; }},
        {"ppu.dot", [](core_machine* m) { m->ppu.dot = 340; }, [](core_machine* m) { m->ppu.dot = 341; }},
        {"ppu.vblank_count", [](core_machine* m) { m->ppu.vblank_count = (uint64_t{1} << 48) - 1; },
         [](core_machine* m) { m->ppu.vblank_count = UINT64_MAX; }},
        {"ppu.vblank_count just past its bound", [](core_machine* m) { m->ppu.vblank_count = kVblankCountLimit - 1; },
         [](core_machine* m) { m->ppu.vblank_count = kVblankCountLimit; }},
        {"ppu.attr_latch", [](core_machine* m) { m->ppu.attr_latch = 3; }, [](core_machine* m) { m->ppu.attr_latch = 4; }},
        {"ppu.palette", [](core_machine* m) { m->ppu.palette[31] = 63; }, [](core_machine* m) { m->ppu.palette[31] = 64; }},
        {"ppu.picture first", [](core_machine* m) { m->ppu.picture[0] = 63; }, [](core_machine* m) { m->ppu.picture[0] = 64; }},
        {"ppu.picture last", [](core_machine* m) { m->ppu.picture[CORE_PICTURE_BYTES - 1] = 0x30; },
         [](core_machine* m) { m->ppu.picture[CORE_PICTURE_BYTES - 1] = 0xFF; }},
        {"ppu.sprite_count", [](core_machine* m) { m->ppu.sprite_count = 8; }, [](core_machine* m) { m->ppu.sprite_count = 9; }},
        {"ppu.next_sprite_count", [](core_machine* m) { m->ppu.next_sprite_count = 8; },
         [](core_machine* m) { m->ppu.next_sprite_count = 255; }},
        {"sprite slot oam_index", [](core_machine* m) { m->ppu.sprites[3].oam_index = 63; },
         [](core_machine* m) { m->ppu.sprites[3].oam_index = 64; }},
        {"next sprite slot oam_index", [](core_machine* m) { m->ppu.next_sprites[7].oam_index = 0; },
         [](core_machine* m) { m->ppu.next_sprites[7].oam_index = 0xFE; }},
        {"sprite slot attributes", [](core_machine* m) { m->ppu.sprites[0].attributes = 0xE3; },
         [](core_machine* m) { m->ppu.sprites[0].attributes = 0x04; }},
        {"pulse duty", [](core_machine* m) { m->apu.pulse1.duty = 3; }, [](core_machine* m) { m->apu.pulse1.duty = 4; }},
        {"pulse duty_step", [](core_machine* m) { m->apu.pulse2.duty_step = 7; },
         [](core_machine* m) { m->apu.pulse2.duty_step = 8; }},
        {"pulse period", [](core_machine* m) { m->apu.pulse1.period = 0x7FF; },
         [](core_machine* m) { m->apu.pulse1.period = 0x800; }},
        {"pulse timer", [](core_machine* m) { m->apu.pulse1.timer = 0xFFF; },
         [](core_machine* m) { m->apu.pulse1.timer = 0x1000; }},
        {"pulse sweep_period", [](core_machine* m) { m->apu.pulse2.sweep_period = 8; },
         [](core_machine* m) { m->apu.pulse2.sweep_period = 9; }},
        {"pulse sweep_shift", [](core_machine* m) { m->apu.pulse1.sweep_shift = 7; },
         [](core_machine* m) { m->apu.pulse1.sweep_shift = 8; }},
        {"pulse 2 sweep_shift", [](core_machine* m) { m->apu.pulse2.sweep_shift = 7; },
         [](core_machine* m) { m->apu.pulse2.sweep_shift = 200; }},
        {"pulse output", [](core_machine* m) { m->apu.pulse1.output = 15; }, [](core_machine* m) { m->apu.pulse1.output = 16; }},
        {"envelope volume", [](core_machine* m) { m->apu.pulse1.envelope.volume = 15; },
         [](core_machine* m) { m->apu.pulse1.envelope.volume = 16; }},
        {"envelope divider", [](core_machine* m) { m->apu.pulse2.envelope.divider = 15; },
         [](core_machine* m) { m->apu.pulse2.envelope.divider = 16; }},
        {"envelope decay", [](core_machine* m) { m->apu.noise.envelope.decay = 15; },
         [](core_machine* m) { m->apu.noise.envelope.decay = 16; }},
        {"triangle reload_value", [](core_machine* m) { m->apu.triangle.reload_value = 127; },
         [](core_machine* m) { m->apu.triangle.reload_value = 128; }},
        {"triangle linear_counter", [](core_machine* m) { m->apu.triangle.linear_counter = 127; },
         [](core_machine* m) { m->apu.triangle.linear_counter = 128; }},
        {"triangle period", [](core_machine* m) { m->apu.triangle.period = 0x7FF; },
         [](core_machine* m) { m->apu.triangle.period = 0x800; }},
        {"triangle timer", [](core_machine* m) { m->apu.triangle.timer = 0x7FF; },
         [](core_machine* m) { m->apu.triangle.timer = 0x800; }},
        {"triangle step", [](core_machine* m) { m->apu.triangle.step = 31; }, [](core_machine* m) { m->apu.triangle.step = 32; }},
        {"triangle output", [](core_machine* m) { m->apu.triangle.output = 15; },
         [](core_machine* m) { m->apu.triangle.output = 16; }},
        {"noise period_index",
         [](core_machine* m) {
             // Index and period must agree. Index 15 with period 4067 is such a pair, and 4067 is
             // also the largest noise timer accepted.
             m->apu.noise.period_index = 15;
             m->apu.noise.period = 4067;
         },
         [](core_machine* m) {
             // Index 16 is refused even with a period that index 15 accepts.
             m->apu.noise.period_index = 16;
             m->apu.noise.period = 4067;
         }},
        {"noise period from its index", [](core_machine* m) { m->apu.noise.period = 3; },
         [](core_machine* m) { m->apu.noise.period = 4; }},
        {"noise timer", [](core_machine* m) { m->apu.noise.timer = 4067; }, [](core_machine* m) { m->apu.noise.timer = 4068; }},
        {"noise lfsr", [](core_machine* m) { m->apu.noise.lfsr = 0x7FFF; }, [](core_machine* m) { m->apu.noise.lfsr = 0x8000; }},
        {"noise output", [](core_machine* m) { m->apu.noise.output = 15; }, [](core_machine* m) { m->apu.noise.output = 16; }},
        {"dmc rate_index",
         [](core_machine* m) {
             // Rate index 15 paired with period 53; the next case shows that 427 is also accepted
             // as a period.
             m->apu.dmc.rate_index = 15;
             m->apu.dmc.period = 53;
         },
         [](core_machine* m) {
             // Index 16 is refused with the same period as the accepted pair.
             m->apu.dmc.rate_index = 16;
             m->apu.dmc.period = 53;
         }},
        {"dmc period from its index", [](core_machine* m) { m->apu.dmc.period = 427; },
         [](core_machine* m) { m->apu.dmc.period = 426; }},
        {"dmc timer", [](core_machine* m) { m->apu.dmc.timer = 427; }, [](core_machine* m) { m->apu.dmc.timer = 428; }},
        {"dmc level", [](core_machine* m) { m->apu.dmc.level = 127; }, [](core_machine* m) { m->apu.dmc.level = 128; }},
        {"dmc sample_address", [](core_machine* m) { m->apu.dmc.sample_address = 0xFFC0; },
         [](core_machine* m) { m->apu.dmc.sample_address = 0xC001; }},
        {"dmc sample_address below $C000", [](core_machine* m) { m->apu.dmc.sample_address = 0xC000; },
         [](core_machine* m) { m->apu.dmc.sample_address = 0x8000; }},
        {"dmc fetch address", [](core_machine* m) { m->apu.dmc.address = 0x8000; },
         [](core_machine* m) { m->apu.dmc.address = 0x7FFF; }},
        {"dmc fetch address of a sample under way",
         [](core_machine* m) {
             // With a byte still remaining, the fetch address must lie at $8000 or above: $FFFF
             // loads.
             m->apu.dmc.address = 0xFFFF;
             m->apu.dmc.remaining = 1;
         },
         [](core_machine* m) {
             // Address 0 is refused while a sample is under way, even though it loads when nothing
             // plays.
             m->apu.dmc.address = 0x0000;
             m->apu.dmc.remaining = 1;
         }},
        {"dmc fetch pending at the power-on address", [](core_machine* m) { m->apu.dmc.address = 0; },
         [](core_machine* m) { m->apu.dmc.dma_pending = true; }},
        {"dmc sample_length", [](core_machine* m) { m->apu.dmc.sample_length = 0xFF1; },
         [](core_machine* m) { m->apu.dmc.sample_length = 0xFF2; }},
        {"dmc remaining",
         [](core_machine* m) {
             // 0xFF1 is the largest count left, the same maximum that the audio test below reaches
             // with the longest sample.
             m->apu.dmc.address = 0xC000;
             m->apu.dmc.remaining = 0xFF1;
         },
         [](core_machine* m) {
             // One past the longest sample is refused even with a valid fetch address.
             m->apu.dmc.address = 0xC000;
             m->apu.dmc.remaining = 0xFF2;
         }},
        {"dmc bits low", [](core_machine* m) { m->apu.dmc.bits = 1; }, [](core_machine* m) { m->apu.dmc.bits = 0; }},
        {"dmc bits high", [](core_machine* m) { m->apu.dmc.bits = 8; }, [](core_machine* m) { m->apu.dmc.bits = 9; }},
        {"dmc start_delay", [](core_machine* m) { m->apu.dmc.start_delay = 3; },
         [](core_machine* m) { m->apu.dmc.start_delay = 4; }},
        {"dmc disable_delay", [](core_machine* m) { m->apu.dmc.disable_delay = 3; },
         [](core_machine* m) { m->apu.dmc.disable_delay = 4; }},
        {"four-step sequence position", [](core_machine* m) { m->apu.frame.counter = 29829; },
         [](core_machine* m) { m->apu.frame.counter = 29830; }},
        {"five-step sequence position",
         [](core_machine* m) {
             // In five-step mode the counter may reach 37281, beyond the four-step limit of 29829.
             m->apu.frame.five_step = true;
             m->apu.frame.counter = 37281;
         },
         [](core_machine* m) {
             // 37282 is refused in five-step mode.
             m->apu.frame.five_step = true;
             m->apu.frame.counter = 37282;
         }},
        {"frame write_delay", [](core_machine* m) { m->apu.frame.write_delay = 4; },
         [](core_machine* m) { m->apu.frame.write_delay = 5; }},
        {"frame write_delay none", [](core_machine* m) { m->apu.frame.write_delay = 255; },
         [](core_machine* m) { m->apu.frame.write_delay = 254; }},
        {"resampler accumulator", [](core_machine* m) { m->apu.resample_acc = 1789772; },
         [](core_machine* m) { m->apu.resample_acc = 1789773; }},
        {"last sample", [](core_machine* m) { m->apu.last_sample = 32767; },
         [](core_machine* m) { m->apu.last_sample = -1; }},
        {"pad.bits_read port 0", [](core_machine* m) { m->pad.bits_read[0] = 8; },
         [](core_machine* m) { m->pad.bits_read[0] = 9; }},
        {"pad.bits_read port 1", [](core_machine* m) { m->pad.bits_read[1] = 8; },
         [](core_machine* m) { m->pad.bits_read[1] = 255; }},
        {"OAM DMA between frames", [](core_machine*) {}, [](core_machine* m) { m->dma.oam_active = true; }},
        {"DMC DMA between frames", [](core_machine*) {}, [](core_machine* m) { m->dma.dmc_active = true; }},
        {"read cycle between frames", [](core_machine*) {}, [](core_machine* m) { m->bus.cycle_is_read = true; }},
        {"trap.bank",
         [](core_machine* m) {
             // A trap with a bank may name banks up to 63.
             m->trap.code = 1;
             m->trap.bank = 63;
         },
         [](core_machine* m) {
             // Bank 64 is refused even with a trap code set.
             m->trap.code = 1;
             m->trap.bank = 64;
         }},
        {"no trap but a bank", [](core_machine* m) { m->trap.bank = 255; }, [](core_machine* m) { m->trap.bank = 5; }},
        {"no trap but a pc", [](core_machine*) {}, [](core_machine* m) { m->trap.pc = 0x8000; }},
        {"no trap but an address", [](core_machine*) {}, [](core_machine* m) { m->trap.address = 1; }},
        {"no trap but a context", [](core_machine* m) { m->trap.code = 2; m->trap.context = "c"; },
         [](core_machine* m) { m->trap.context = "c"; }},
        {"no trap but a tag", [](core_machine* m) { m->trap.code = 3; m->trap.tag = "V04"; },
         [](core_machine* m) { m->trap.tag = "V04"; }},
        {"no trap but a message", [](core_machine* m) { m->trap.code = 11; m->trap.message = "m"; },
         [](core_machine* m) { m->trap.message = "m"; }},
        {"unarmed slot with a value",
         [](core_machine* m) {
             // A slot may hold a value only while it is marked valid; the beyond edit sets the
             // same value on an invalid slot.
             m->stack_slots[9].valid = true;
             m->stack_slots[9].value = 0x8003;
         },
         [](core_machine* m) { m->stack_slots[9].value = 0x8003; }},
        {"unarmed slot with a text",
         [](core_machine* m) {
             // The same rule for the text: only a valid slot may carry one.
             m->stack_slots[9].valid = true;
             m->stack_slots[9].text = "t";
         },
         [](core_machine* m) { m->stack_slots[9].text = "t"; }},
        {"unarmed dispatch with targets",
         [](core_machine* m) {
             // Targets are accepted only while the dispatch is active; the beyond edit sets the
             // same target on an inactive one.
             m->stack_dispatch.active = true;
             m->stack_dispatch.target_count = 1;
             m->stack_dispatch.targets[0] = 0x8000;
         },
         [](core_machine* m) {
             m->stack_dispatch.target_count = 1;
             m->stack_dispatch.targets[0] = 0x8000;
         }},
        {"unarmed dispatch with a guard",
         [](core_machine* m) {
             m->stack_dispatch.active = true;
             m->stack_dispatch.guard_text = "g";
         },
         [](core_machine* m) { m->stack_dispatch.guard_text = "g"; }},
        {"dispatch target past the count",
         [](core_machine* m) {
             // With 32 targets, entry 31 lies inside the count and may hold an address.
             m->stack_dispatch.active = true;
             m->stack_dispatch.target_count = 32;
             m->stack_dispatch.targets[31] = 0x9000;
         },
         [](core_machine* m) {
             // With a count of 31, entry 31 lies past the count, and a non-zero value there is
             // refused.
             m->stack_dispatch.active = true;
             m->stack_dispatch.target_count = 31;
             m->stack_dispatch.targets[31] = 0x9000;
         }},
    };
}

}  // namespace

// For each case, a fresh target with distinct state first refuses the beyond blob. Its blob and
// its two ring samples must survive, since an accepted load would empty the ring. The target then
// accepts the within blob and saves it back unchanged.
TEST(SnapshotBounds, ValuesPastTheMachinesRangesAreRefused) {
    for (const bound_case& c : bound_cases()) {
        SCOPED_TRACE(c.name);
        machine_ptr target = make_attached_machine();
        give_distinct_state(target.get());
        const std::vector<uint8_t> before = save_blob(target.get());

        // The beyond machine is saved with its out-of-range field, so it is the load's checks that
        // refuse it.
        machine_ptr beyond = make_attached_machine();
        c.beyond(beyond.get());
        EXPECT_EQ(load_blob(target.get(), save_blob(beyond.get())), 0);
        EXPECT_EQ(save_blob(target.get()), before);
        EXPECT_EQ(target->apu.ring_count, 2u);

        machine_ptr within = make_attached_machine();
        c.within(within.get());
        const std::vector<uint8_t> blob = save_blob(within.get());
        // Loading the within blob into the same target also shows that the earlier refusal left it
        // able to load.
        EXPECT_EQ(load_blob(target.get(), blob), 1);
        EXPECT_EQ(save_blob(target.get()), blob);
    }
}

// Each patch writes width bytes of value at offset, through patch_payload, into a default
// machine's blob. reseal then makes the digest match, so only the range checks can refuse the
// load.
TEST(SnapshotBounds, PatchedPayloadBytesAreRefusedAfterResealing) {
    // The same checks seen from the file: one field rewritten, digest fixed.
    struct patch {
        const char* name;
        std::size_t offset;
        int width;
        uint64_t value;
    };
    const patch patches[] = {
        {"ppu.fine_x", 12401, 1, 8},          {"ppu.dot", 12405, 2, 341},
        {"ppu.sprite_count", 12887, 1, 9},    {"ppu.picture", 12889 + 30000, 1, 0x40},
        {"pulse 1 sweep_shift", 74329 + 17, 1, 8}, {"mmc3.mirroring", 32, 1, 2},
        {"apu.resample_acc", 74443, 8, 1789773}, {"pad.bits_read", 74465, 1, 9},
        {"dma.oam_active", 74492, 1, 1},      {"trap.bank without a trap", 74540, 1, 0},
        {"ppu.vblank_count", 12417, 8, kVblankCountLimit}, {"apu.dmc.address", 74413, 2, 0x4015},
    };
    machine_ptr m = make_attached_machine();
    const std::vector<uint8_t> good = save_blob(m.get());
    for (const patch& p : patches) {
        SCOPED_TRACE(p.name);
        std::vector<uint8_t> blob = good;
        patch_payload(&blob, p.offset, p.value, p.width);
        reseal(&blob);
        EXPECT_EQ(load_blob(m.get(), blob), 0);
        // After each refusal the machine must still save the untouched base blob, so the next
        // patch starts from the same state.
        EXPECT_EQ(save_blob(m.get()), good);
    }
}

// kVblankCountLimit - 1 is the largest count accepted. Running frames from there leaves
// vblank_start and vblank_end both at that value. Each frame still completes, and its saved state
// loads into a fresh machine.
TEST(SnapshotBounds, AMachineAtTheFrameCountsBoundSavesWhatItLoadsAfterEveryFrame) {
    // The count stays at its last value, and frames still complete.
    machine_ptr m = make_attached_machine();
    m->ppu.vblank_count = kVblankCountLimit - 1;
    const std::vector<uint8_t> at_bound = save_blob(m.get());
    ASSERT_EQ(load_blob(m.get(), at_bound), 1);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        run_result r{};
        // With 0 as the fourth argument the call is expected to run to the end of the frame, as
        // completed confirms.
        ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
        EXPECT_EQ(r.completed, 1);
        EXPECT_EQ(r.trap_kind, 0u);
        EXPECT_EQ(r.vblank_start, kVblankCountLimit - 1);
        EXPECT_EQ(r.vblank_end, kVblankCountLimit - 1);
        machine_ptr other = make_attached_machine();
        EXPECT_EQ(load_blob(other.get(), save_blob(m.get())), 1);
    }
}

namespace {

// The pad byte changes every 1024 steps and cycles through the eight entries. For example, step
// 3000 gives 3000 >> 10 = 2, so 0x08.
uint8_t pad_for_step(uint64_t step) {
    static const uint8_t pads[] = {0x00, 0x01, 0x08, 0x80, 0x41, 0x10, 0x02, 0x00};
    return pads[(step >> 10) & 7];
}

// Runs one step at a time until `frames` frames have completed; the state
// between every two steps must pass the checks.
void expect_every_step_in_bounds(core_machine* m, int frames, const char* span) {
    uint64_t step = 0;
    // step counts calls and done counts completed frames; the loop ends after the frames-th
    // completion.
    for (int done = 0; done < frames; ++step) {
        run_result r{};
        // Each call here runs one step, so the state is checked between every two steps.
        ASSERT_EQ(core_run_frame(m, pad_for_step(step), 0, 1, &r), 1);
        // Only trap kinds 0 and 8 may appear between steps; any other kind ends the run, naming
        // the kind.
        ASSERT_TRUE(r.trap_kind == 0 || r.trap_kind == 8) << core_trap_kind_name(int(r.trap_kind));
        ASSERT_TRUE(machine_state_in_bounds(m))
            << span << ": refused after step " << step << " at scanline " << m->ppu.scanline << " dot "
            << m->ppu.dot << ", pc " << std::hex << m->cpu.pc;
        // Only calls that finish a frame advance the count.
        if (r.completed) ++done;
    }
}

}  // namespace

TEST(SnapshotBounds, EveryStateTheRunningCartridgeReachesIsAccepted) {
    // The test depends on this cartridge's program, so with any other ROM it is skipped.
    if (std::string(KVX_TEST_ROM) != KVX_CART_ROM) GTEST_SKIP() << "the core is built for another ROM";
    machine_ptr m = make_attached_machine();
    ASSERT_TRUE(machine_state_in_bounds(m.get()));
    // The exercises after reset, the vertical-blank stops, the first sprite DMA.
    expect_every_step_in_bounds(m.get(), 10, "exercises");
    // At least one sprite DMA ran in those frames, so states during one were checked.
    ASSERT_GT(m->dma.oam_count, 0u);

    // On to the tune's DMC wave, then every step while its sample plays.
    for (int frame = 0; frame < 200 && m->dma.dmc_fetches == 0; ++frame) {
        // Whole frames are checked only at frame ends, which reaches the first DMC fetch cheaply,
        // within 200 frames.
        run_result r{};
        ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
        ASSERT_TRUE(r.completed);
        ASSERT_TRUE(machine_state_in_bounds(m.get())) << "after frame " << frame;
    }
    ASSERT_GT(m->dma.dmc_fetches, 0u);
    // More fetches after the three frames show that the stepped span covered the sample playing.
    const uint64_t fetches = m->dma.dmc_fetches;
    expect_every_step_in_bounds(m.get(), 3, "DMC sample");
    EXPECT_GT(m->dma.dmc_fetches, fetches);

    // A state in the middle of a frame loads, and so does the trap that
    // running into RAM raises there.
    run_result r{};
    // Stopping after 4321 steps leaves the machine mid-frame with kind 8. Its saved state must
    // load elsewhere and save back identically.
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 4321, &r), 1);
    ASSERT_EQ(r.trap_kind, 8u);
    machine_ptr other = make_attached_machine();
    const std::vector<uint8_t> mid_frame = save_blob(m.get());
    ASSERT_EQ(load_blob(other.get(), mid_frame), 1);
    EXPECT_EQ(save_blob(other.get()), mid_frame);

    // Sending pc into RAM raises trap kind 1. The trapped state loads, the loading machine reports
    // kind 1 as its last trap, and it saves back unchanged.
    m->cpu.pc = 0x0300;
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
    ASSERT_EQ(r.trap_kind, 1u);
    const std::vector<uint8_t> trapped = save_blob(m.get());
    ASSERT_EQ(load_blob(other.get(), trapped), 1);
    EXPECT_EQ(core_last_trap_kind(other.get()), 1);
    EXPECT_EQ(save_blob(other.get()), trapped);
}

// The audio unit driven to the far ends of its ranges through its own
// registers, with the checks passed after every cycle: the longest timer
// reloads, the last position of each sequence, the longest delays, the
// longest sample.
class SnapshotBoundsAudio : public ApuTest {
protected:
    // Each cycle is followed by the buffer fill, the recording of maxima and the bounds check, so
    // no state between two cycles goes unchecked. The low byte of i serves as the sample byte, so
    // the fills vary.
    void checked_cycles(uint64_t n) {
        for (uint64_t i = 0; i < n; ++i) {
            cycle();
            // Stands in for the DMC DMA, which the bus would run here.
            if (apu.dmc.dma_pending) dmc_fill_buffer(m, uint8_t(i));
            note_extremes();
            ASSERT_TRUE(machine_state_in_bounds(m)) << "refused after cycle " << i;
        }
    }
    // A register write can itself change counters and delays, so it is checked like a cycle.
    void checked_write(uint16_t address, uint8_t value) {
        write(address, value);
        note_extremes();
        ASSERT_TRUE(machine_state_in_bounds(m)) << "refused after the write of " << std::hex << address;
    }
    // Keeps running maxima of the counters that the bound cases limit. The frame counter is kept
    // per mode, because four-step and five-step have different tops.
    void note_extremes() {
        seen.pulse_timer = std::max<uint32_t>(seen.pulse_timer, apu.pulse1.timer);
        seen.triangle_timer = std::max<uint32_t>(seen.triangle_timer, apu.triangle.timer);
        seen.noise_timer = std::max<uint32_t>(seen.noise_timer, apu.noise.timer);
        seen.dmc_timer = std::max<uint32_t>(seen.dmc_timer, apu.dmc.timer);
        seen.dmc_remaining = std::max<uint32_t>(seen.dmc_remaining, apu.dmc.remaining);
        seen.start_delay = std::max<uint32_t>(seen.start_delay, apu.dmc.start_delay);
        seen.disable_delay = std::max<uint32_t>(seen.disable_delay, apu.dmc.disable_delay);
        const uint32_t counter = apu.frame.counter;
        (apu.frame.five_step ? seen.five_step_counter : seen.four_step_counter) =
            std::max(apu.frame.five_step ? seen.five_step_counter : seen.four_step_counter, counter);
        // 255 marks no pending write (the bound cases accept 255 and refuse 254), so it is left
        // out of the maximum.
        if (apu.frame.write_delay != 255)
            seen.write_delay = std::max<uint32_t>(seen.write_delay, apu.frame.write_delay);
    }
    // Starts at zero for each test, since every TEST_F constructs a new fixture.
    struct {
        uint32_t pulse_timer = 0, triangle_timer = 0, noise_timer = 0, dmc_timer = 0, dmc_remaining = 0;
        uint32_t start_delay = 0, disable_delay = 0, four_step_counter = 0, five_step_counter = 0;
        uint32_t write_delay = 0;
    } seen;
};

TEST_F(SnapshotBoundsAudio, FarEndsOfEveryCounterAreAccepted) {
    // Enables the two pulses, the triangle and the noise before their registers are set.
    checked_write(0x4015, 0x0F);
    checked_write(0x4000, 0xFF);
    checked_write(0x4001, 0xF7);  // sweep period 8, shift 7
    checked_write(0x4002, 0xFF);
    checked_write(0x4003, 0x07);  // period $7FF
    checked_write(0x4008, 0xFF);
    checked_write(0x400A, 0xFF);
    checked_write(0x400B, 0x07);
    checked_write(0x400C, 0x3F);
    checked_write(0x400E, 0x0F);  // the longest noise period
    checked_write(0x400F, 0x00);
    checked_write(0x4010, 0x40);  // slowest rate, looping
    checked_write(0x4012, 0xFF);
    checked_write(0x4013, 0xFF);  // the longest sample
    // Aligns the cycle count so that the next write lands on the odd cycle its comment names.
    align_next_cycle(false);
    checked_write(0x4015, 0x1F);  // started on an odd cycle: the longer delay
    // 29840 cycles pass the four-step top of 29829, so the counter wraps at least once.
    checked_cycles(29830 + 10);   // one whole four-step sequence
    align_next_cycle(false);
    checked_write(0x4017, 0x80);  // five-step, written on an odd cycle
    // 37292 cycles pass the five-step top of 37281.
    checked_cycles(37282 + 10);
    align_next_cycle(false);
    checked_write(0x4015, 0x0F);  // the DMC stopped on an odd cycle
    checked_cycles(10);

    // Each maximum equals the within value of the matching bound case: pulse timer 0xFFF, triangle
    // 0x7FF, noise 4067, DMC timer 427, remaining 0xFF1, delays 3, counters 29829 and 37281, write
    // delay 4. So the machine reaches each bound exactly and never passes it.
    EXPECT_EQ(seen.pulse_timer, 0xFFFu);
    EXPECT_EQ(seen.triangle_timer, 0x7FFu);
    EXPECT_EQ(seen.noise_timer, 4067u);
    EXPECT_EQ(seen.dmc_timer, 427u);
    EXPECT_EQ(seen.dmc_remaining, 0xFF1u);
    EXPECT_EQ(seen.start_delay, 3u);
    EXPECT_EQ(seen.disable_delay, 3u);
    EXPECT_EQ(seen.four_step_counter, 29829u);
    EXPECT_EQ(seen.five_step_counter, 37281u);
    EXPECT_EQ(seen.write_delay, 4u);
}
