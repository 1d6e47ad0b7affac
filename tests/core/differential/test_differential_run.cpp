// The cartridge from reset under random pad input on the fast core and on
// the reference model: the whole machine compared after every frame, after
// every step over a shorter stretch, and across snapshots taken at random
// step boundaries and loaded into both. KVX_DIFF_FRAMES and
// KVX_DIFF_STEP_FRAMES lengthen the runs, KVX_DIFF_SEED changes the input.
#include <gtest/gtest.h>

#include <random>

#include "core/differential/twin.h"
#include "core_interface.h"

namespace {

testing::AssertionResult same_result(const run_result& a, const run_result& b) {
    if (a.completed != b.completed || a.stopped != b.stopped || a.pad1 != b.pad1 || a.pad2 != b.pad2 ||
        a.pc != b.pc || a.bank != b.bank || a.vblank_start != b.vblank_start || a.vblank_end != b.vblank_end ||
        a.steps != b.steps || a.trap_kind != b.trap_kind)
        return testing::AssertionFailure() << "run results differ (pc " << a.pc << " and " << b.pc << ", steps "
                                           << a.steps << " and " << b.steps << ")";
    return testing::AssertionSuccess();
}

// Buttons held for a random number of frames, as a player holds them.
struct random_pads {
    std::mt19937_64 random;
    uint8_t pad = 0;
    uint64_t hold = 0;
    explicit random_pads(uint64_t seed) : random(seed) {}
    uint8_t next() {
        if (hold == 0) {
            pad = uint8_t(random());
            hold = 1 + random() % 40;
        }
        --hold;
        return pad;
    }
};

// Runs one call of core_run_frame on both machines and compares everything.
testing::AssertionResult run_both(twin& t, uint8_t pad, uint64_t max_steps, run_result* out = nullptr) {
    run_result a{}, b{};
    if (core_run_frame(t.fast, pad, 0, max_steps, &a) != 1 || core_run_frame(t.reference, pad, 0, max_steps, &b) != 1)
        return testing::AssertionFailure() << "a run was refused";
    if (out) *out = a;
    testing::AssertionResult same = same_result(a, b);
    if (!same) return same;
    return same_state(t.fast, t.reference);
}

// Single steps up to the next frame boundary or `steps` of them, compared
// after each one or only after the last.
testing::AssertionResult step_both(twin& t, uint8_t pad, uint64_t steps, bool compare_each) {
    for (uint64_t i = 0; i < steps; ++i) {
        run_result a{}, b{};
        if (core_run_frame(t.fast, pad, 0, 1, &a) != 1 || core_run_frame(t.reference, pad, 0, 1, &b) != 1)
            return testing::AssertionFailure() << "a run was refused";
        testing::AssertionResult same = same_result(a, b);
        if (same && compare_each) same = same_state(t.fast, t.reference);
        if (!same) return same << " after step " << i;
        if (a.completed || (a.trap_kind != 0 && a.trap_kind != 8)) break;
    }
    return same_state(t.fast, t.reference);
}

}  // namespace

TEST(Differential, FramesFromResetWithRandomPadsAndSnapshots) {
    twin t;
    ASSERT_TRUE(same_state(t.fast, t.reference));
    const uint64_t frames = env_count("KVX_DIFF_FRAMES", 3000);
    random_pads pads(env_count("KVX_DIFF_SEED", 1985));
    std::mt19937_64 random(pads.random());
    std::vector<int16_t> fast_audio(4096), reference_audio(4096);
    uint64_t snapshots = 0;
    for (uint64_t frame = 0; frame < frames; ++frame) {
        const uint8_t pad = pads.next();
        run_result r{};
        ASSERT_TRUE(run_both(t, pad, 0, &r)) << "frame " << frame;
        ASSERT_EQ(r.trap_kind, 0u) << "frame " << frame;
        // The program reads the sound out after most frames, not all.
        if (random() % 8 != 0) {
            const uint64_t max = 1 + random() % 4096;
            const uint64_t n = core_read_audio(t.fast, fast_audio.data(), max);
            ASSERT_EQ(core_read_audio(t.reference, reference_audio.data(), max), n);
            ASSERT_TRUE(std::equal(fast_audio.begin(), fast_audio.begin() + n, reference_audio.begin()));
        }
        if (random() % 64 == 0) {
            // A snapshot in the middle of a frame, taken from either machine.
            ASSERT_TRUE(step_both(t, pad, random() % 12000, false)) << "frame " << frame;
            const std::vector<uint8_t> blob = snapshot_of(t.machine(int(snapshots % 2)));
            ASSERT_FALSE(blob.empty());
            ASSERT_EQ(core_load_snapshot(t.fast, blob.data(), blob.size()), 1);
            ASSERT_EQ(core_load_snapshot(t.reference, blob.data(), blob.size()), 1);
            ASSERT_TRUE(same_state(t.fast, t.reference)) << "after loading snapshot " << snapshots;
            ++snapshots;
        }
    }
    EXPECT_GT(snapshots, 0u);
}

TEST(Differential, EveryStepFromResetWithRandomPads) {
    twin t;
    const uint64_t frames = env_count("KVX_DIFF_STEP_FRAMES", 12);
    random_pads pads(env_count("KVX_DIFF_SEED", 1985) + 1);
    for (uint64_t frame = 0; frame < frames; ++frame)
        ASSERT_TRUE(step_both(t, pads.next(), ~uint64_t{0}, true)) << "frame " << frame;
}
