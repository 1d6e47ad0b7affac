// The opcodes that have an executor, indexed by opcode: the executor's name,
// for the generator that emits the dispatch, the addressing mode and the
// operand byte count it fixes. Built from the one list in cpu/opcode_list.h.
// Names only, no function addresses, so a build-time tool can include this
// header without linking the core.
#pragma once

#include <array>
#include <cstdint>

#include "cpu/opcode_list.h"

enum class addressing_mode : uint8_t {
    implied,  // also BRK, JAM and the stack instructions
    accumulator,
    immediate,
    zero_page,
    zero_page_x,
    zero_page_y,
    absolute,
    absolute_x,
    absolute_y,
    indirect_y,
    relative,  // the operand is the branch's absolute target
    indirect,
};

constexpr uint8_t operand_length_of(addressing_mode mode) {
    switch (mode) {
        case addressing_mode::implied:
        case addressing_mode::accumulator:
            return 0;
        case addressing_mode::absolute:
        case addressing_mode::absolute_x:
        case addressing_mode::absolute_y:
        case addressing_mode::indirect:
            return 2;
        default:
            return 1;
    }
}

struct opcode_entry {
    const char* executor;  // nullptr: the opcode has no executor
    uint8_t operand_length;
    addressing_mode mode;
};

constexpr std::array<opcode_entry, 256> make_opcode_table() {
    std::array<opcode_entry, 256> t{};
#define KVX_TABLE_ENTRY(opcode, name, addressing) \
    t[opcode] = {#name, operand_length_of(addressing_mode::addressing), addressing_mode::addressing};
    KVX_OPCODES(KVX_TABLE_ENTRY)
#undef KVX_TABLE_ENTRY
    return t;
}

inline constexpr std::array<opcode_entry, 256> kOpcodeTable = make_opcode_table();

// The list names each opcode and each executor once.
constexpr bool opcode_list_is_one_to_one() {
    constexpr auto same = [](const char* a, const char* b) {
        while (*a != '\0' && *a == *b) ++a, ++b;
        return *a == *b;
    };
    int opcodes[256] = {};
    const char* names[256] = {};
    int count = 0;
#define KVX_LIST_ENTRY(opcode, name, addressing) \
    ++opcodes[opcode];                           \
    names[count++] = #name;
    KVX_OPCODES(KVX_LIST_ENTRY)
#undef KVX_LIST_ENTRY
    for (int seen : opcodes)
        if (seen > 1) return false;
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (same(names[i], names[j])) return false;
    return true;
}
static_assert(opcode_list_is_one_to_one(), "cpu/opcode_list.h names an opcode or an executor twice");
