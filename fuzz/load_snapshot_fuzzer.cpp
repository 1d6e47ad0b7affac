// Hostile snapshot files: the input is handed to core_load_snapshot as it
// came, header and all.
#include <cstddef>
#include <cstdint>

#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    core_machine* m = fuzz_machine();
    baseline_blob();
    if (core_load_snapshot(m, data, size) == 1) exercise_loaded_state(m);
    return 0;
}
