// Interface guards, refusal values and the frame run loop's ways out.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "machine.h"
#include "core/test_rom.h"
#include "core/failing_allocation.h"

namespace {

// Sets every byte to 0xAB, so a refusal that leaves the result alone can be told apart from one
// that zeroes it.
run_result filled_result() {
    run_result r;
    std::memset(&r, 0xAB, sizeof r);
    return r;
}

// Compares raw bytes with a value-initialized result, so any byte still holding the 0xAB fill
// makes this false.
bool all_zero(const run_result& r) {
    const run_result zero{};
    return std::memcmp(&r, &zero, sizeof r) == 0;
}

}  // namespace

// Four refusals are checked: a null machine, a machine with no ROM, a null result pointer and a
// machine whose running flag is already set. Each returns 0, zeroes the result where there is one,
// and runs no step.
TEST(RunFrame, RefusalsZeroTheResultAndTouchNothing) {
    run_result r = filled_result();
    EXPECT_EQ(core_run_frame(nullptr, 1, 2, 0, &r), 0);
    EXPECT_TRUE(all_zero(r));

    machine_ptr unattached = make_machine();
    r = filled_result();
    EXPECT_EQ(core_run_frame(unattached.get(), 1, 2, 0, &r), 0);
    EXPECT_TRUE(all_zero(r));
    EXPECT_EQ(unattached->clock.cpu_cycles, 0u);

    machine_ptr m = make_attached_machine();
    EXPECT_EQ(core_run_frame(m.get(), 1, 2, 0, nullptr), 0);
    // 8 cycles is where an attached machine starts (PowerOn.MachinesAreIndependent sees the same
    // count), so the null result pointer is refused before any step runs.
    EXPECT_EQ(m->clock.cpu_cycles, 8u);
    // With running already set the call is refused, runs nothing and leaves the flag set rather
    // than clearing it.
    m->running = true;
    r = filled_result();
    EXPECT_EQ(core_run_frame(m.get(), 1, 2, 0, &r), 0);
    EXPECT_TRUE(all_zero(r));
    EXPECT_EQ(m->clock.cpu_cycles, 8u);
    EXPECT_TRUE(m->running);
}

// A budget of 1 lets one step run. The pending NMI makes that step the interrupt entry, which
// costs 7 cycles (8 + 7 = 15). The run then ends as kind 8, step_limit.
TEST(RunFrame, BudgetEndsWithStepLimit) {
    machine_ptr m = make_attached_machine();
    m->cpu.nmi_pending = true;  // an NMI entry is a step that needs no translation
    run_result r{};
    ASSERT_EQ(core_run_frame(m.get(), 0x81, 0x42, 1, &r), 1);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.steps, 1u);
    EXPECT_EQ(r.trap_kind, 8u);
    // The two pad bytes passed in come back in the result and are also latched into pad.live.
    EXPECT_EQ(r.pad1, 0x81);
    EXPECT_EQ(r.pad2, 0x42);
    EXPECT_EQ(r.pc, m->cpu.pc);
    EXPECT_EQ(r.bank, 63);  // the NMI handler lies in the fixed bank
    EXPECT_EQ(m->clock.cpu_cycles, 8u + 7u);
    EXPECT_EQ(core_last_trap_kind(m.get()), 8);
    // step_limit is reported only through last_trap_kind; trap.code stays 0, so the machine is not
    // stopped.
    EXPECT_EQ(m->trap.code, 0);
    EXPECT_FALSE(m->running);
    EXPECT_EQ(m->pad.live[0], 0x81);
    EXPECT_EQ(m->pad.live[1], 0x42);
}

// A PC below $8000 has no translation, so the first step raises a dispatch miss: code and kind 1,
// no bank, which the result reports as 0xFFFF.
TEST(RunFrame, TrapEndsTheRunAndEveryLaterRunAfterOneStep) {
    machine_ptr m = make_attached_machine();
    m->cpu.pc = 0x7FFF;  // nothing below $8000 is translated
    run_result r{};
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.trap_kind, 1u);
    EXPECT_EQ(r.steps, 1u);
    EXPECT_EQ(r.pc, 0x7FFF);
    EXPECT_EQ(r.bank, 0xFFFF);
    EXPECT_EQ(m->trap.code, 1);
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->trap.address, 0x7FFF);
    EXPECT_EQ(m->trap.message, "production translated dispatcher has no proven executable-RAM identity for this PC");
    EXPECT_EQ(core_last_trap_kind(m.get()), 1);
    // Taken so the second run can show that a trapped machine makes no progress.
    const uint64_t cycles = m->clock.cpu_cycles;

    // The recorded trap stays in place, so the next run again counts one step, reports the same
    // kind and adds no cycles.
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
    EXPECT_EQ(r.steps, 1u);
    EXPECT_EQ(r.trap_kind, 1u);
    EXPECT_EQ(m->clock.cpu_cycles, cycles);  // a step past a trap does nothing
}

// The run loop leaves by the exception, but running must still be cleared, or every later call
// would be refused as a nested run.
TEST(RunFrame, RunningIsClearedWhenTheLoopThrows) {
    machine_ptr m = make_attached_machine();
    m->cpu.pc = 0x7FFF;  // the first step stores a trap message, which allocates
    run_result r{};
    fail_next_allocation = true;
    EXPECT_THROW(core_run_frame(m.get(), 0, 0, 0, &r), std::bad_alloc);
    fail_next_allocation = false;
    EXPECT_FALSE(m->running);
    // power_on keeps the attached flag (see PowerOn.KeepsPrgCopyAndControlTail), so the same
    // machine can run again and reach the trap normally.
    power_on(m.get());  // clears the half-stored trap
    m->cpu.pc = 0x7FFF;
    EXPECT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
}

// A budget of 0 sets no step limit, so the run goes on past one step until the frame completes.
// The vblank_start and vblank_end pair moves up by one with each completed frame: 0 and 1, then 1
// and 2.
TEST(RunFrame, CompletedFrameEndsAtTheNextVblankStart) {
    machine_ptr m = make_attached_machine();
    run_result r{};
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.trap_kind, 0u);
    EXPECT_EQ(r.vblank_start, 0u);
    EXPECT_EQ(r.vblank_end, 1u);
    EXPECT_GT(r.steps, 1u);
    EXPECT_EQ(core_last_trap_kind(m.get()), 0);
    ASSERT_EQ(core_run_frame(m.get(), 0, 0, 0, &r), 1);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.vblank_start, 1u);
    EXPECT_EQ(r.vblank_end, 2u);
}

// The length of a frame is measured on one machine and replayed on fresh ones. A budget equal to
// that count completes the frame; one step less stops with step_limit just before the completing
// step.
TEST(RunFrame, BudgetOfExactlyAFrameCompletesOneLessIsAStepLimit) {
    machine_ptr reference = make_attached_machine();
    run_result r{};
    ASSERT_EQ(core_run_frame(reference.get(), 0, 0, 0, &r), 1);
    ASSERT_TRUE(r.completed);
    const uint64_t frame_steps = r.steps;

    machine_ptr exact = make_attached_machine();
    ASSERT_EQ(core_run_frame(exact.get(), 0, 0, frame_steps, &r), 1);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.trap_kind, 0u);

    machine_ptr short_budget = make_attached_machine();
    ASSERT_EQ(core_run_frame(short_budget.get(), 0, 0, frame_steps - 1, &r), 1);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.trap_kind, 8u);
    EXPECT_EQ(core_last_trap_kind(short_budget.get()), 8);
    // The next run goes on normally: one step completes the frame.
    ASSERT_EQ(core_run_frame(short_budget.get(), 0, 0, 0, &r), 1);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.steps, 1u);
    EXPECT_EQ(r.trap_kind, 0u);
    // step_limit recorded no trap, so the kind drops back to 0 as soon as a run completes.
    EXPECT_EQ(core_last_trap_kind(short_budget.get()), 0);
}

// A failed allocation inside core_create gives null and no exception. core_destroy(nullptr) only
// has to return.
TEST(Lifecycle, CreateFailsCleanlyAndDestroyAcceptsNull) {
    fail_next_allocation = true;
    EXPECT_EQ(core_create(), nullptr);
    fail_next_allocation = false;
    core_destroy(nullptr);
}

// The buffer is one byte longer than a picture and filled with 0xEE. A size one short is refused
// without writing; a full copy writes exactly CORE_PICTURE_BYTES, 0x0F being the power-on fill,
// and leaves the extra byte alone.
TEST(CopyFrame, GuardsAndCopy) {
    std::vector<uint8_t> picture(CORE_PICTURE_BYTES + 1, 0xEE);
    EXPECT_EQ(core_copy_frame(nullptr, picture.data(), picture.size()), 0);
    machine_ptr unattached = make_machine();
    EXPECT_EQ(core_copy_frame(unattached.get(), picture.data(), picture.size()), 0);
    machine_ptr m = make_attached_machine();
    EXPECT_EQ(core_copy_frame(m.get(), nullptr, picture.size()), 0);
    EXPECT_EQ(core_copy_frame(m.get(), picture.data(), CORE_PICTURE_BYTES - 1), 0);
    EXPECT_EQ(picture[0], 0xEE);
    m->ppu.picture[CORE_PICTURE_BYTES - 1] = 0x2A;
    m->running = true;  // copying does not look at the flag
    EXPECT_EQ(core_copy_frame(m.get(), picture.data(), CORE_PICTURE_BYTES), 1);
    EXPECT_EQ(picture[0], 0x0F);
    EXPECT_EQ(picture[CORE_PICTURE_BYTES - 1], 0x2A);
    EXPECT_EQ(picture[CORE_PICTURE_BYTES], 0xEE);
}

// A machine without a ROM reports no samples and gives none, yet core_clear_audio still empties
// its ring.
TEST(Audio, GuardsAndRingReads) {
    machine_ptr unattached = make_machine();
    unattached->apu.ring_count = 3;
    EXPECT_EQ(core_audio_available(unattached.get()), 0u);
    EXPECT_EQ(core_audio_available(nullptr), 0u);
    int16_t sample = 0;
    EXPECT_EQ(core_read_audio(nullptr, &sample, 1), 0u);
    EXPECT_EQ(core_read_audio(unattached.get(), &sample, 1), 0u);
    EXPECT_EQ(unattached->apu.ring_count, 3u);
    core_clear_audio(unattached.get());  // allowed without a ROM
    EXPECT_EQ(unattached->apu.ring_count, 0u);
    core_clear_audio(nullptr);

    machine_ptr m = make_attached_machine();
    // Puts 100..104 across the end of the 4096-entry ring: i=0 and 1 land at 4094 and 4095, and
    // i=2..4 wrap to 0, 1 and 2. This matches read 4094, write 3, count 5.
    for (int i = 0; i < 5; ++i) m->apu.ring[4094 + i - (i >= 2 ? 4096 : 0)] = int16_t(100 + i);
    m->apu.ring_read = 4094;
    m->apu.ring_write = 3;
    m->apu.ring_count = 5;
    m->apu.dropped = 9;
    m->apu.last_sample = 104;
    EXPECT_EQ(core_audio_available(m.get()), 5u);

    int16_t out[8] = {};
    EXPECT_EQ(core_read_audio(m.get(), out, 0), 0u);
    EXPECT_EQ(core_read_audio(m.get(), nullptr, 8), 0u);
    // While running is set, reading is refused and clearing does nothing; only the available count
    // ignores the flag.
    m->running = true;
    EXPECT_EQ(core_read_audio(m.get(), out, 8), 0u);
    EXPECT_EQ(core_audio_available(m.get()), 5u);  // available ignores the flag
    core_clear_audio(m.get());
    EXPECT_EQ(m->apu.ring_count, 5u);
    m->running = false;

    EXPECT_EQ(core_read_audio(m.get(), out, 2), 2u);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 101);
    EXPECT_EQ(core_read_audio(m.get(), out, 8), 3u);  // more than held: what is held
    EXPECT_EQ(out[0], 102);
    EXPECT_EQ(out[2], 104);
    EXPECT_EQ(core_audio_available(m.get()), 0u);
    EXPECT_EQ(core_read_audio(m.get(), out, 8), 0u);

    // Clearing resets the count and both indexes and zeroes the storage (slot 4095 held 101), but
    // keeps dropped, last_sample and resample_acc.
    m->apu.ring_count = 2;
    m->apu.resample_acc = 1234;
    core_clear_audio(m.get());
    EXPECT_EQ(m->apu.ring_count, 0u);
    EXPECT_EQ(m->apu.ring_read, 0u);
    EXPECT_EQ(m->apu.ring_write, 0u);
    EXPECT_EQ(m->apu.ring[4095], 0);
    EXPECT_EQ(m->apu.dropped, 9u);
    EXPECT_EQ(m->apu.last_sample, 104);
    EXPECT_EQ(m->apu.resample_acc, 1234u);
}
