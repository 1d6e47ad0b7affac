/*
 * Builds a pair of machines on the test ROM, the fast model first and the reference model second,
 * and compares what they hold. snapshot_of asks core_save_snapshot for the size with a null
 * buffer, then fills a buffer of that size, and gives an empty vector if either call fails.
 * same_state checks in a fixed order: payload, picture, audio ring bytes, ring indices, bus log
 * and last trap kind. It reports only the first mismatch, so a later part is looked at only when
 * every earlier one agrees.
 */
#include "core/differential/twin.h"

#include <cstdio>
#include <cstring>

#include "core_interface.h"
#include "snapshot/payload.h"

namespace {

machine_ptr attached(bool reference) {
    // Static, so the ROM is loaded once and shared by every machine built here.
    static const std::vector<uint8_t> rom = load_test_rom();
    machine_ptr m = make_machine();
    core_use_reference_model(m.get(), reference);
    // A failed attach is recorded as a test failure, but the machine is still returned.
    EXPECT_EQ(core_attach_rom(m.get(), rom.data(), rom.size()), 1);
    return m;
}

// Returns an empty string when all size bytes match; otherwise it names the first index, e.g. a =
// {1, 2}, b = {1, 3} gives byte 1 with fast 2 and reference 3.
std::string first_difference(const char* what, const uint8_t* a, const uint8_t* b, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        if (a[i] != b[i]) {
            char text[128];
            std::snprintf(text, sizeof text, "%s differs at byte %zu: fast %u, reference %u", what, i, a[i], b[i]);
            return text;
        }
    }
    return {};
}

}  // namespace

twin::twin()
    : fast_owner(attached(false)),
      reference_owner(attached(true)),
      fast(fast_owner.get()),
      reference(reference_owner.get()) {}

std::vector<uint8_t> snapshot_of(core_machine* m) {
    uint64_t size = 0;
    std::vector<uint8_t> blob;
    if (core_save_snapshot(m, nullptr, 0, &size) != 1) return blob;
    blob.resize(size);
    if (core_save_snapshot(m, blob.data(), blob.size(), &size) != 1) blob.clear();
    return blob;
}

testing::AssertionResult same_state(core_machine* a, core_machine* b) {
    // Reused: the per-step comparisons make a great many of these.
    static std::vector<uint8_t> sa, sb;
    sa.clear();
    sb.clear();
    write_machine_state(a, &sa);
    write_machine_state(b, &sb);
    // Sizes come first because first_difference reads sa.size() bytes from both buffers.
    if (sa.size() != sb.size())
        return testing::AssertionFailure() << "payload sizes " << sa.size() << " and " << sb.size();
    std::string diff = first_difference("snapshot payload", sa.data(), sb.data(), sa.size());
    if (diff.empty())
        diff = first_difference("picture", a->ppu.picture, b->ppu.picture, sizeof a->ppu.picture);
    if (diff.empty())
        diff = first_difference("audio ring", reinterpret_cast<const uint8_t*>(a->apu.ring),
                                reinterpret_cast<const uint8_t*>(b->apu.ring), sizeof a->apu.ring);
    if (!diff.empty()) return testing::AssertionFailure() << diff;
    if (a->apu.ring_read != b->apu.ring_read || a->apu.ring_write != b->apu.ring_write ||
        a->apu.ring_count != b->apu.ring_count)
        return testing::AssertionFailure() << "audio ring indices differ";
    if (a->bus_log_count != b->bus_log_count)
        return testing::AssertionFailure() << "bus log counts " << a->bus_log_count << " and " << b->bus_log_count;
    // Every slot up to capacity is compared, not just the first bus_log_count, so leftover entries
    // must match too.
    for (uint32_t i = 0; i < kBusLogCapacity; ++i) {
        const bus_access& x = a->bus_log[i];
        const bus_access& y = b->bus_log[i];
        // Two null step names match, one null and one not differ, otherwise the texts are
        // compared.
        const bool same_step = x.step == y.step || (x.step && y.step && std::strcmp(x.step, y.step) == 0);
        if (x.cycle != y.cycle || x.address != y.address || x.value != y.value || x.is_write != y.is_write ||
            !same_step)
            return testing::AssertionFailure() << "bus log entry " << i << " differs";
    }
    if (core_last_trap_kind(a) != core_last_trap_kind(b))
        return testing::AssertionFailure() << "last trap kinds " << core_last_trap_kind(a) << " and "
                                           << core_last_trap_kind(b);
    return testing::AssertionSuccess();
}
