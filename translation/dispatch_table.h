// The shape of the generated dispatch tables. Each bank that holds
// translated code has one table: an index per 8 KiB CPU window the bank
// runs in, naming the case of each program counter there, and the cases,
// each binding one record to the executor of its opcode. Window and offset
// together are the whole program counter, so one offset of a bank may have
// a case in each of two windows.
#pragma once

#include <cstdint>

#include "translated.h"

struct dispatch_case {
    instruction_executor run;
    const translated_instruction* record;
};

inline constexpr int kDispatchWindows = 8;  // pc >> 13
inline constexpr int kDispatchWindowBytes = 8192;

struct bank_dispatch {
    // By pc >> 13: null where the bank has no code in that window, else
    // 8192 entries by pc AND $1FFF, each the case number + 1 or 0 for none.
    const uint16_t* windows[kDispatchWindows];
    const dispatch_case* cases;
};
