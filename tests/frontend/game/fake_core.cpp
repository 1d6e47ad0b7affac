/*
 * Defines the core functions with C linkage over the global FakeCore. Each one answers from values
 * a test set there and records what it was passed; ResetFakeCore clears both. A core_machine
 * carries no state of its own, so everything a test sees lives in FakeCore.
 */
#include "game/fake_core.h"

#include <cstring>

struct core_machine {
    int unused;
};

FakeCoreState FakeCore;

void ResetFakeCore() {
    FakeCore = FakeCoreState{};
}

extern "C" {

core_machine* core_create(void) {
    if (FakeCore.create_fails) return nullptr;
    ++FakeCore.created;
    return new core_machine{};
}

void core_destroy(core_machine* machine) {
    if (!machine) return;
    ++FakeCore.destroyed;
    delete machine;
}

int core_attach_rom(core_machine* machine, const uint8_t* bytes, uint64_t) {
    // A null machine or null bytes refuses with 0. Otherwise attach_result is returned and the
    // size is ignored.
    return machine && bytes ? FakeCore.attach_result : 0;
}

int core_run_frame(core_machine* machine, uint8_t pad1, uint8_t pad2, uint64_t max_steps, run_result* out) {
    if (!out || !machine) return 0;
    ++FakeCore.run_calls;
    FakeCore.run_pad1 = pad1;
    FakeCore.run_pad2 = pad2;
    FakeCore.run_budget = max_steps;
    *out = FakeCore.run_return ? FakeCore.run_gives : run_result{};
    return FakeCore.run_return;
}

int core_copy_frame(core_machine* machine, uint8_t* picture, uint64_t capacity) {
    if (!machine || !picture || capacity < CORE_PICTURE_BYTES) return 0;
    // The picture is filled only when capacity reaches CORE_PICTURE_BYTES, with every byte set to
    // 0x21.
    std::memset(picture, 0x21, CORE_PICTURE_BYTES);
    return 1;
}

uint64_t core_audio_available(core_machine* machine) { return machine ? 100 : 0; }

uint64_t core_read_audio(core_machine* machine, int16_t* buffer, uint64_t max) {
    if (!machine || !buffer || max == 0) return 0;
    // 100 samples are always on offer. A read gives min(max, 100) samples counting 0, 1, 2 and on,
    // so max 60 yields values 0 to 59.
    const uint64_t count = max < 100 ? max : 100;
    for (uint64_t i = 0; i < count; ++i) buffer[i] = int16_t(i);
    return count;
}

void core_clear_audio(core_machine*) {}

uint64_t core_snapshot_size(core_machine* machine) { return machine ? FakeCore.snapshot_size : 0; }

int core_save_snapshot(core_machine* machine, uint8_t* buffer, uint64_t capacity, uint64_t* size_out) {
    if (size_out) *size_out = 0;
    if (!machine || FakeCore.snapshot_size == 0 || FakeCore.save_fails) return 0;
    // save_writes lets a save report a size other than the announced one; 0 means the announced
    // size. A null buffer acts as a size query that still succeeds.
    const uint64_t size = FakeCore.save_writes ? FakeCore.save_writes : FakeCore.snapshot_size;
    if (size_out) *size_out = size;
    if (!buffer) return 1;
    if (capacity < size) return 0;
    // blob is cut or padded with zeros to the size: a 3-byte blob saved at size 5 gives the blob
    // and then two zeros.
    for (uint64_t i = 0; i < size; ++i) buffer[i] = i < FakeCore.blob.size() ? FakeCore.blob[i] : 0;
    return 1;
}

int core_load_snapshot(core_machine* machine, const uint8_t* bytes, uint64_t size) {
    if (!machine || !bytes) return 0;
    ++FakeCore.load_calls;
    FakeCore.loaded.assign(bytes, bytes + size);
    return FakeCore.load_result;
}

int core_last_trap_kind(const core_machine* machine) { return machine ? FakeCore.last_trap_kind : 7; }

const char* core_trap_kind_name(int kind) {
    static const char* const kNames[] = {"none", "dispatch_miss", "unresolved_boundary",
                                         "static_identity_mismatch", "unknown_mapper_state", "bad_rom",
                                         "unsupported_cpu_operation", "bus_fault", "step_limit", "reentry"};
    // Kinds 0 to 9 index the table; any other kind, negative included, gives "unknown".
    return kind >= 0 && kind <= 9 ? kNames[kind] : "unknown";
}

}  // extern "C"
