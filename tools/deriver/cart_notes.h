// Annotation records that the cartridge's source leaves in a file of their
// own (cart/kvx.inc writes them): facts about an instruction that its bytes
// cannot tell. Every record is seven bytes:
//
//   kind, bank of the instruction, pc of the instruction (little-endian),
//   bank of the named address, the named address (little-endian)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum note_kind : uint8_t {
    note_far_target = 1,        // a successor of the instruction lies at the address, in that bank
    note_jump_target = 2,       // the indirect jump may go to the address, in that bank
    note_dispatch_target = 3,   // the stack-dispatch call may end at the address, in that bank
    note_dispatch_terminal = 4, // the indirect jump is the stack-dispatch helper's
    note_no_fallthrough = 5,    // the branch never falls through
    note_instruction = 6,       // the data line here is one instruction the assembler cannot spell
};

struct cart_note {
    note_kind kind;
    int bank;
    uint32_t pc;
    int target_bank;
    uint32_t target;
};

// Throws std::runtime_error on a cut or unknown record.
std::vector<cart_note> read_cart_notes(const std::string& path);
