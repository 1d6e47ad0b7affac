// The shape of the generated dispatch tables. Each bank that holds
// translated code has one table: an index over the bank's 8 KiB of offsets
// naming its case, and the cases, each binding one record to the executor
// of its opcode. A bank that runs in two windows keeps its two parts at
// different offsets, so the whole program counter is compared once a case
// is found.
#pragma once

#include <cstdint>

#include "translated.h"

struct dispatch_case {
    instruction_executor run;
    const translated_instruction* record;
};

struct bank_dispatch {
    const uint16_t* index;  // 8192 entries: case number + 1, or 0 for none
    const dispatch_case* cases;
};
