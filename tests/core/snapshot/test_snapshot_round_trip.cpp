// A loaded snapshot continues exactly as the saved machine did: pictures,
// samples, run results and the whole state, over frames of the cartridge,
// also with a pending trap and armed stack bookkeeping.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/test_rom.h"
#include "core/snapshot/test_snapshot_support.h"

namespace {

// The defaulted == lets whole runs of frames be compared as vectors.
struct frame_record {
    bool completed;
    uint32_t trap_kind;
    uint16_t pc;
    uint16_t bank;
    uint64_t vblank_end;
    uint64_t steps;
    std::vector<uint8_t> picture;
    std::vector<int16_t> samples;

    bool operator==(const frame_record&) const = default;
};

// The input depends only on the frame index, so a rerun from the same index gets the same pads.
// For example, frame 41 uses 41 % 8 = 1, which is 0x08.
uint8_t pad_for(int frame) {
    static const uint8_t pads[] = {0x00, 0x08, 0x01, 0x80, 0x41, 0x00, 0x10, 0x02};
    return pads[frame % 8];
}

// Runs the frames numbered first to first + count - 1. For each one it records the run result, the
// copied picture and every sample that was available.
std::vector<frame_record> run_frames(core_machine* m, int first, int count) {
    std::vector<frame_record> records;
    for (int i = first; i < first + count; ++i) {
        run_result r{};
        EXPECT_EQ(core_run_frame(m, pad_for(i), 0, 0, &r), 1);
        frame_record rec{r.completed != 0, r.trap_kind, r.pc, r.bank, r.vblank_end, r.steps, {}, {}};
        rec.picture.resize(CORE_PICTURE_BYTES);
        EXPECT_EQ(core_copy_frame(m, rec.picture.data(), rec.picture.size()), 1);
        rec.samples.resize(core_audio_available(m));
        if (!rec.samples.empty()) {
            // The read must return every sample that was reported available.
            EXPECT_EQ(core_read_audio(m, rec.samples.data(), rec.samples.size()), rec.samples.size());
        }
        records.push_back(std::move(rec));
    }
    return records;
}

constexpr int kFramesBefore = 40;
constexpr int kFramesAfter = 12;

// A machine that has run kFramesBefore frames of the cartridge, its ring read out.
machine_ptr machine_at_frame() {
    machine_ptr m = make_attached_machine();
    // Each warm-up frame must complete, so the save is taken well into the cartridge's run.
    const std::vector<frame_record> warm_up = run_frames(m.get(), 0, kFramesBefore);
    for (const frame_record& rec : warm_up) EXPECT_TRUE(rec.completed);
    return m;
}

}  // namespace

TEST(SnapshotRoundTrip, LoadedMachineRepeatsTheFramesThatFollowedTheSave) {
    machine_ptr m = machine_at_frame();
    // saved is taken before the frames are run and end after them. Both later runs must reach end.
    const std::vector<uint8_t> saved = save_blob(m.get());
    const std::vector<frame_record> first = run_frames(m.get(), kFramesBefore, kFramesAfter);
    const std::vector<uint8_t> end = save_blob(m.get());
    for (const frame_record& rec : first) {
        ASSERT_TRUE(rec.completed);
        ASSERT_EQ(rec.trap_kind, 0u);
        ASSERT_FALSE(rec.samples.empty());
    }

    // The same machine, taken back to the save.
    ASSERT_EQ(load_blob(m.get(), saved), 1);
    // The load left no samples available before the frames are rerun.
    EXPECT_EQ(core_audio_available(m.get()), 0u);
    // Starting again at index kFramesBefore gives the rerun the same pad inputs.
    EXPECT_EQ(run_frames(m.get(), kFramesBefore, kFramesAfter), first);
    EXPECT_EQ(save_blob(m.get()), end);

    // And a machine of its own that never ran.
    machine_ptr other = make_attached_machine();
    ASSERT_EQ(load_blob(other.get(), saved), 1);
    EXPECT_EQ(run_frames(other.get(), kFramesBefore, kFramesAfter), first);
    EXPECT_EQ(save_blob(other.get()), end);
}

TEST(SnapshotRoundTrip, PendingTrapSurvivesAndStopsTheNextRun) {
    machine_ptr m = machine_at_frame();
    m->trap.code = 4;
    m->trap.bank = 62;
    m->trap.pc = 0xC004;
    m->trap.address = 0x8001;
    m->trap.tag = "V06/TGROM-MMC3C";
    m->trap.message = "$8001 write requires a known $8000 register selector";
    // The saved blob carries last_trap_kind as well, which is checked through core_last_trap_kind
    // after the load.
    m->last_trap_kind = 4;
    const std::vector<uint8_t> saved = save_blob(m.get());

    machine_ptr other = make_attached_machine();
    ASSERT_EQ(load_blob(other.get(), saved), 1);
    EXPECT_EQ(core_last_trap_kind(other.get()), 4);
    EXPECT_EQ(other->last_trap_kind, 4u);
    EXPECT_EQ(other->trap.message, m->trap.message);
    EXPECT_EQ(other->trap.tag, m->trap.tag);

    // On both machines, the run that follows stops after one step with kind 4 and does not
    // complete.
    for (core_machine* machine : {m.get(), other.get()}) {
        run_result r{};
        ASSERT_EQ(core_run_frame(machine, 0, 0, 0, &r), 1);
        EXPECT_FALSE(r.completed);
        EXPECT_EQ(r.steps, 1u);
        EXPECT_EQ(r.trap_kind, 4u);
    }
    EXPECT_EQ(save_blob(other.get()), save_blob(m.get()));

    // A blob without a trap sets the kind back to 0.
    machine_ptr clean = make_attached_machine();
    // Loading a fresh machine's blob clears the kind on a machine that held 4.
    ASSERT_EQ(load_blob(other.get(), save_blob(clean.get())), 1);
    EXPECT_EQ(other->last_trap_kind, 0u);
    EXPECT_EQ(core_last_trap_kind(other.get()), 0);
}

TEST(SnapshotRoundTrip, ArmedStackBookkeepingSurvivesAndRunsOnAlike) {
    struct armed {
        const char* name;
        std::function<void(core_machine*)> arm;
    };
    const armed cases[] = {
        {"stack-slot annotation",
         [](core_machine* m) {
             // The index wraps within a byte: with s at 0x01, the slot is 0xFF.
             stack_slot_annotation& slot = m->stack_slots[uint8_t(m->cpu.s - 2)];
             slot.valid = true;
             slot.value = 0x8123;
             slot.text = "continuation of a call whose return the translation left open";
         }},
        {"stack dispatch",
         [](core_machine* m) {
             stack_dispatch_list& list = m->stack_dispatch;
             list.active = true;
             list.target_count = 3;
             list.targets[0] = 0x8100;
             list.targets[1] = 0xA200;
             list.targets[2] = 0xE300;
             list.guard_text = "selector proved below 3";
         }},
    };
    for (const armed& c : cases) {
        SCOPED_TRACE(c.name);
        machine_ptr m = machine_at_frame();
        c.arm(m.get());
        const std::vector<uint8_t> saved = save_blob(m.get());

        machine_ptr other = make_attached_machine();
        ASSERT_EQ(load_blob(other.get(), saved), 1);
        // All 256 slots are compared, not only the armed one.
        for (int i = 0; i < 256; ++i) {
            EXPECT_EQ(other->stack_slots[i].valid, m->stack_slots[i].valid);
            EXPECT_EQ(other->stack_slots[i].value, m->stack_slots[i].value);
            EXPECT_EQ(other->stack_slots[i].text, m->stack_slots[i].text);
        }
        EXPECT_EQ(other->stack_dispatch.active, m->stack_dispatch.active);
        EXPECT_EQ(other->stack_dispatch.target_count, m->stack_dispatch.target_count);
        for (uint32_t i = 0; i < kStackDispatchCapacity; ++i)
            EXPECT_EQ(other->stack_dispatch.targets[i], m->stack_dispatch.targets[i]);
        EXPECT_EQ(other->stack_dispatch.guard_text, m->stack_dispatch.guard_text);
        EXPECT_EQ(save_blob(other.get()), saved);

        // Both machines then run the same frames, and their results and their final saves must
        // match.
        EXPECT_EQ(run_frames(other.get(), kFramesBefore, kFramesAfter),
                  run_frames(m.get(), kFramesBefore, kFramesAfter));
        EXPECT_EQ(save_blob(other.get()), save_blob(m.get()));
    }
}
