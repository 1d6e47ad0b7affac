// The 48 kHz resampler and the sample ring behind the core's audio doors.
#include <gtest/gtest.h>

#include <vector>

#include "apu/apu.h"
#include "apu/audio_ring.h"
#include "machine.h"
#include "core/test_rom.h"

namespace {

// Runs n APU cycles, one apu_cycle call each.
void run_apu(core_machine* m, uint64_t n) {
    for (uint64_t i = 0; i < n; ++i) apu_cycle(m);
}

// The numbers fit an accumulator that gains 48000 per cycle and emits a sample on reaching
// 1789773. After 37 cycles, 1776000 falls short; after 38, 1824000 − 1789773 leaves 34227.
TEST(Resampler, FirstSampleComesInThe38thCycleAfterReset) {
    machine_ptr m = make_machine();
    run_apu(m.get(), 37);
    EXPECT_EQ(audio_ring_count(m.get()), 0u);
    run_apu(m.get(), 1);
    EXPECT_EQ(audio_ring_count(m.get()), 1u);
    EXPECT_EQ(m->apu.resample_acc, 34227u);
}

// The eight cold-reset cycles plus thirty make the same 38 cycles, with the same remainder.
TEST(Resampler, FirstSampleAfterColdResetComesInItsThirtiethCycle) {
    machine_ptr m = make_attached_machine();  // eight cycles already run
    run_apu(m.get(), 29);
    EXPECT_EQ(audio_ring_count(m.get()), 0u);
    run_apu(m.get(), 1);
    EXPECT_EQ(audio_ring_count(m.get()), 1u);
    EXPECT_EQ(m->apu.resample_acc, 34227u);
}

// 1789773 × 48000 is an exact multiple of 1789773, so the remainder returns to 0. The ring holds
// only 4096 samples, so dropped samples count toward the 48000.
TEST(Resampler, ExactlyFortyEightThousandSamplesPerCpuSecond) {
    machine_ptr m = make_machine();
    run_apu(m.get(), 1789773);
    EXPECT_EQ(m->apu.dropped + audio_ring_count(m.get()), 48000u);
    EXPECT_EQ(m->apu.resample_acc, 0u);
}

TEST(Resampler, NtscFramesYield798Or799Samples) {
    machine_ptr m = make_machine();
    std::vector<int16_t> out(kAudioRingSize);
    uint64_t total = 0;
    // 29,780.5 cycles a frame on average: alternate the two lengths.
    for (int frame = 0; frame < 120; ++frame) {
        run_apu(m.get(), frame % 2 ? 29781 : 29780);
        // Draining the ring every frame keeps it from filling, so no sample is dropped.
        const uint64_t n = audio_ring_read(m.get(), out.data(), out.size());
        // A frame of 29780 cycles makes about 798.7 samples, so each frame yields 798 or 799
        // depending on the carried remainder.
        EXPECT_TRUE(n == 798 || n == 799) << frame << ": " << n;
        total += n;
    }
    // 120 frames are 3,573,660 cycles: 95,842.1 samples, 798.68 a frame.
    EXPECT_EQ(total, 95842u);
    EXPECT_EQ(m->apu.dropped, 0u);
}

TEST(Resampler, SamplesCarryTheChannelMix) {
    machine_ptr m = make_machine();
    // With only the DMC at level 64, the first sample equals the mixer's 11539 for that level, and
    // last_sample keeps the same value.
    m->apu.dmc.level = 64;
    run_apu(m.get(), 38);
    int16_t sample = 0;
    ASSERT_EQ(audio_ring_read(m.get(), &sample, 1), 1u);
    EXPECT_EQ(sample, 11539);
    EXPECT_EQ(m->apu.last_sample, 11539);
}

// The ring holds 4096 samples, so storing 5000 drops the 904 oldest and leaves 904 through 4999 in
// order.
TEST(AudioRing, FullRingDropsItsOldestSample) {
    machine_ptr m = make_machine();
    for (int i = 0; i < 5000; ++i) audio_ring_store(m.get(), static_cast<int16_t>(i));
    EXPECT_EQ(audio_ring_count(m.get()), 4096u);
    EXPECT_EQ(m->apu.dropped, 904u);
    // The write index sits count entries past the read index, modulo the ring size.
    EXPECT_EQ(m->apu.ring_write, (m->apu.ring_read + m->apu.ring_count) % kAudioRingSize);
    std::vector<int16_t> out(5000, -1);
    ASSERT_EQ(audio_ring_read(m.get(), out.data(), out.size()), 4096u);
    for (int i = 0; i < 4096; ++i) ASSERT_EQ(out[i], 904 + i) << i;
    // Only 4096 entries are filled, so the rest of the buffer keeps -1, and a second read finds
    // the ring empty.
    EXPECT_EQ(out[4096], -1);
    EXPECT_EQ(audio_ring_read(m.get(), out.data(), out.size()), 0u);
}

// Each round stores 3000 samples and reads them back in pieces of 2000 and 1000. The 15000 samples
// wrap the 4096-entry ring several times, and since it never holds more than 3000, nothing is
// dropped.
TEST(AudioRing, ReadsInPiecesKeepTheOrderAcrossTheWrap) {
    machine_ptr m = make_machine();
    std::vector<int16_t> out(3000);
    int16_t next_in = 0;
    int16_t next_out = 0;
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 3000; ++i) audio_ring_store(m.get(), next_in++);
        const uint64_t n = audio_ring_read(m.get(), out.data(), 2000);
        ASSERT_EQ(n, 2000u);
        for (uint64_t i = 0; i < n; ++i) ASSERT_EQ(out[i], next_out++);
        const uint64_t rest = audio_ring_read(m.get(), out.data(), out.size());
        ASSERT_EQ(rest, 1000u);
        for (uint64_t i = 0; i < rest; ++i) ASSERT_EQ(out[i], next_out++);
    }
    EXPECT_EQ(m->apu.dropped, 0u);
}

// A null machine, a null buffer or a zero count each return 0, and these failed reads leave the
// stored sample in place.
TEST(AudioRing, NullArgumentsGiveZero) {
    machine_ptr m = make_machine();
    audio_ring_store(m.get(), 1);
    int16_t sample = 0;
    EXPECT_EQ(audio_ring_count(nullptr), 0u);
    EXPECT_EQ(audio_ring_read(nullptr, &sample, 1), 0u);
    EXPECT_EQ(audio_ring_read(m.get(), nullptr, 1), 0u);
    EXPECT_EQ(audio_ring_read(m.get(), &sample, 0), 0u);
    EXPECT_EQ(audio_ring_count(m.get()), 1u);
}

TEST(AudioDoors, ClearKeepsTheDropCountAndTheSampleClock) {
    machine_ptr m = make_attached_machine();
    machine_ptr twin = make_attached_machine();
    run_apu(m.get(), 100);
    run_apu(twin.get(), 100);
    // Eight cold-reset cycles plus 100 make 108, enough for two samples; the 4100 stores then
    // overflow 4096 by 6.
    ASSERT_EQ(audio_ring_count(m.get()), 2u);
    for (int i = 0; i < 4100; ++i) audio_ring_store(m.get(), 7);
    const uint64_t acc = m->apu.resample_acc;
    // Clearing empties and zeroes the ring but keeps the drop count, the accumulator and the last
    // stored value, 7.
    core_clear_audio(m.get());
    EXPECT_EQ(core_audio_available(m.get()), 0u);
    for (int16_t entry : m->apu.ring) ASSERT_EQ(entry, 0);
    EXPECT_EQ(m->apu.dropped, 6u);
    EXPECT_EQ(m->apu.resample_acc, acc);
    EXPECT_EQ(m->apu.last_sample, 7);
    // Samples keep coming in the same cycles as on the twin.
    const uint64_t twin_before = audio_ring_count(twin.get());
    for (int i = 0; i < 1000; ++i) {
        apu_cycle(m.get());
        apu_cycle(twin.get());
        // Because the accumulator was kept, new samples arrive in the same cycles as on the twin.
        ASSERT_EQ(audio_ring_count(m.get()), audio_ring_count(twin.get()) - twin_before) << i;
    }
}

// Without an attached ROM, the audio doors report and return nothing. With one, reading is refused
// while running is set.
TEST(AudioDoors, AvailableNeedsAnAttachedRom) {
    machine_ptr m = make_machine();
    audio_ring_store(m.get(), 5);
    EXPECT_EQ(core_audio_available(m.get()), 0u);
    int16_t sample = 0;
    EXPECT_EQ(core_read_audio(m.get(), &sample, 1), 0u);
    machine_ptr attached = make_attached_machine();
    audio_ring_store(attached.get(), 5);
    EXPECT_EQ(core_audio_available(attached.get()), 1u);
    attached->running = true;
    EXPECT_EQ(core_read_audio(attached.get(), &sample, 1), 0u);
    attached->running = false;
    EXPECT_EQ(core_read_audio(attached.get(), &sample, 1), 1u);
    EXPECT_EQ(sample, 5);
}

}  // namespace
