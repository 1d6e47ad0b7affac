// Hostile ROM files: the input is handed to core_attach_rom.
#include <cstddef>
#include <cstdint>

#include "core_interface.h"
#include "fuzz_machine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static core_machine* m = core_create();
    if (!m) fuzz_fail("no machine");
    if (core_attach_rom(m, data, size) == 1) {
        run_result result;
        if (core_run_frame(m, 0, 0, 400, &result) != 1) fuzz_fail("run refused after attach");
    }
    return 0;
}
