// The constant records of the translated program and the executors that run
// them.
//
// How generated code fills the records (keep every array `constexpr` so the
// tables are constant-initialised data with no start-up work):
//
//   constexpr control_flow_edge kEdges_62_C004[] = {
//       {flow_sequential_fallthrough, "sequential_fallthrough", edge_resolved, 62, 0xC006, "", ""},
//   };
//   constexpr translated_instruction kInsn_62_C004 = {62, 0xC004, 0x0004, 0x0010, 1, kEdges_62_C004, 1};
//
// control_flow_edge {kind, kind_text, mode, target_bank, target_pc, note, detail}:
//   kind        the flow_kind enumerator whose text equals kind_text exactly
//               (flow_kind_of(kind_text) gives it; kFlowKindIdentifiers holds
//               the enumerator spellings), flow_other for every other text.
//   kind_text   the kind's text, never null.
//   mode        edge_resolved (0), edge_runtime (1) or edge_unresolved (2).
//   target_bank 0..63, or -1 when the edge names no bank.
//   target_pc   the successor's address; 0 when chosen at run time.
//   note        documentation text ("" or nullptr for none); never read.
//   detail      context text ("" or nullptr for none).
// translated_instruction {bank, pc, bank_offset, operand, operand_length, edges, edge_count}:
//   operand is the instruction's operand value (a branch: its absolute
//   target); edges points at the record's own array (nullptr with count 0).
//
// The dispatch hands the record to the executor of the instruction's opcode
// and returns its result unchanged, e.g. `return exec_lda_imm(m, &kInsn_62_C004);`
// or through a constant {executor, record} table. cpu/opcode_table.h maps
// each opcode to its executor's name, addressing mode and operand length.
#pragma once

#include <cstdint>

#include "cpu/opcode_list.h"

struct core_machine;

// The flow kinds the core asks for by name; every other kind is flow_other,
// which equals no asked kind.
enum flow_kind : uint8_t {
    flow_other,
    flow_sequential_fallthrough,
    flow_conditional_branch_fallthrough,
    flow_conditional_branch_target,
    flow_direct_jmp,
    flow_direct_jsr,
    flow_brk_interrupt,
    flow_jsr_continuation,
    flow_stack_dispatch_helper,
    flow_stack_dispatch_target,
    flow_stack_dispatch_selector_guard,
};
inline constexpr int kFlowKindCount = 11;

// Indexed by flow_kind; flow_other has no text of its own.
inline constexpr const char* kFlowKindTexts[kFlowKindCount] = {
    "",
    "sequential_fallthrough",
    "conditional_branch_fallthrough",
    "conditional_branch_target",
    "direct_jmp",
    "direct_jsr",
    "brk_interrupt",
    "jsr_continuation",
    "stack_dispatch_helper",
    "stack_dispatch_target",
    "stack_dispatch_selector_guard",
};
inline constexpr const char* kFlowKindIdentifiers[kFlowKindCount] = {
    "flow_other",
    "flow_sequential_fallthrough",
    "flow_conditional_branch_fallthrough",
    "flow_conditional_branch_target",
    "flow_direct_jmp",
    "flow_direct_jsr",
    "flow_brk_interrupt",
    "flow_jsr_continuation",
    "flow_stack_dispatch_helper",
    "flow_stack_dispatch_target",
    "flow_stack_dispatch_selector_guard",
};

constexpr bool same_text(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Exact, case-sensitive: the enumerator that stands for a kind text.
constexpr flow_kind flow_kind_of(const char* text) {
    for (int k = 1; k < kFlowKindCount; ++k) {
        if (same_text(text, kFlowKindTexts[k])) return static_cast<flow_kind>(k);
    }
    return flow_other;
}

enum edge_mode : uint8_t {
    edge_resolved = 0,
    edge_runtime = 1,
    edge_unresolved = 2,
};

struct control_flow_edge {
    flow_kind kind;
    const char* kind_text;
    edge_mode mode;
    int16_t target_bank;
    uint16_t target_pc;
    const char* note;
    const char* detail;
};

struct translated_instruction {
    uint16_t bank;
    uint16_t pc;
    uint16_t bank_offset;
    uint16_t operand;
    uint8_t operand_length;
    const control_flow_edge* edges;
    uint64_t edge_count;
};

// Executor results.
inline constexpr uint8_t kExecDone = 0;
inline constexpr uint8_t kExecStop = 1;
inline constexpr uint8_t kExecJammed = 2;

using instruction_executor = uint8_t (*)(core_machine*, const translated_instruction*);

// One executor per opcode of the list.
#define KVX_DECLARE_EXECUTOR(opcode, name, mode) uint8_t name(core_machine* m, const translated_instruction* ti);
KVX_OPCODES(KVX_DECLARE_EXECUTOR)
#undef KVX_DECLARE_EXECUTOR
