// The dispatch of an empty translation: every (bank, pc) misses. The
// generator's output replaces it once translation files exist.
#include "step.h"
#include "trap.h"

uint8_t translated_dispatch(core_machine* m, uint8_t bank, uint16_t pc) {
    return raise_dispatch_miss(m, bank, pc);
}
