/*
 * Shares one attached machine among the snapshot fuzzers, built on the first fuzz_machine call.
 * baseline_blob saves that machine's state on its own first call, so it must run before any input
 * is loaded; the snapshot fuzzer calls it first for that reason. exercise_loaded_state checks that
 * a loaded state round-trips, runs it, then reloads the baseline so every input starts from the
 * same state.
 */
#include "fuzz_machine.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

// Few enough to keep a run fast, enough to cross an interrupt or two.
constexpr uint64_t kStepsPerInput = 400;

}  // namespace

void fuzz_fail(const char* what) {
    std::fprintf(stderr, "fuzz check failed: %s\n", what);
    std::abort();
}

core_machine* fuzz_machine() {
    static core_machine* machine = [] {
        std::ifstream in(KVX_FUZZ_ROM, std::ios::binary);
        const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        core_machine* m = core_create();
        if (!m || core_attach_rom(m, rom.data(), rom.size()) != 1) fuzz_fail("cannot attach " KVX_FUZZ_ROM);
        return m;
    }();
    return machine;
}

const std::vector<uint8_t>& baseline_blob() {
    static const std::vector<uint8_t> blob = save_or_abort(fuzz_machine());
    return blob;
}

// A null buffer with zero capacity asks only for the size; the second call fills a buffer of
// exactly that size.
std::vector<uint8_t> save_or_abort(core_machine* m) {
    uint64_t size = 0;
    if (core_save_snapshot(m, nullptr, 0, &size) != 1) fuzz_fail("size query refused");
    std::vector<uint8_t> blob(size);
    if (core_save_snapshot(m, blob.data(), blob.size(), &size) != 1) fuzz_fail("save refused");
    return blob;
}

void exercise_loaded_state(core_machine* m) {
    const std::vector<uint8_t> loaded = save_or_abort(m);
    if (core_load_snapshot(m, loaded.data(), loaded.size()) != 1) fuzz_fail("a saved blob does not load");
    // Equal bytes show that the load restored everything the blob records.
    if (save_or_abort(m) != loaded) fuzz_fail("save, load, save differ");

    run_result result;
    if (core_run_frame(m, 0x08, 0x00, kStepsPerInput, &result) != 1) fuzz_fail("run refused");
    int16_t samples[512];
    // Keeps reading until a call returns 0.
    while (core_read_audio(m, samples, 512) != 0) {
    }
    uint8_t picture[CORE_PICTURE_BYTES];
    if (core_copy_frame(m, picture, sizeof picture) != 1) fuzz_fail("picture copy refused");

    const std::vector<uint8_t> after = save_or_abort(m);
    if (core_load_snapshot(m, after.data(), after.size()) != 1) fuzz_fail("a state reached by running does not load");

    const std::vector<uint8_t>& base = baseline_blob();
    // Loading the baseline last undoes whatever the input and the run changed.
    if (core_load_snapshot(m, base.data(), base.size()) != 1) fuzz_fail("baseline does not load");
}
