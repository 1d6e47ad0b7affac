/*
 * Checks a parsed translation against the content rules that code generation relies on.
 * check_translation walks the instructions in file order and calls check_instruction on each one.
 * That call checks the bank, PC window, opcode, operand and then every edge of the instruction.
 * After that, the (bank, pc) key is recorded so that a repeated key is rejected. The first broken
 * rule throws translation_error with the line of the offending instruction or edge, so no later
 * check runs.
 */
#include "translation_file/translation_rules.h"

#include <cstdio>
#include <map>
#include <utility>

#include "cpu/opcode_table.h"

namespace {

// is_flow_kind matches a kind against these strings whole and case-sensitively, and their order
// plays no part in matching.
constexpr const char* kFlowKinds[] = {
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
    "object_behavior_tailcaller_target",
    "object_behavior_target",
    "finite_indirect_target",
    "object_behavior_reentry_target",
    "bank57_stage_script_initial_target",
    "scheduler_finite_target",
    "indirect_table_candidate",
    "nested_e482_table_target",
    "bank57_stage_command_target",
    "scheduler_initial_dispatch",
    "behavior_literal_install_target",
    "cb28_inline_parameter_continuation",
    "cb28_exact_mapped_call",
    "behavior_reentry_relation",
    "return",
    "transaction_subroutine_return",
    "mapper_helper_return",
    "interrupt_return",
    "stop_trap",
    "stack_dispatch_terminal",
    "formally_excluded_fallthrough",
};

// For example, 0x8000 gives "$8000" and 0x12 gives "$0012".
std::string hex4(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%04X", unsigned(v));
    return buf;
}

std::string hex2(uint32_t v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%02X", unsigned(v));
    return buf;
}

// The checks run in a fixed order and each failure throws, so the message always names the first
// rule the instruction breaks.
void check_instruction(const translation_instruction& ins, const std::string& file) {
    auto fail = [&](const std::string& rule) { throw translation_error(file, ins.line, rule); };
    if (ins.bank > 63) fail("bank rule: bank " + std::to_string(ins.bank) + " is outside 0..63");
    if (ins.pc < 0x8000) fail("window rule: pc " + hex4(ins.pc) + " lies below $8000, outside every PRG window");
    if (ins.pc >= 0xE000 && ins.bank != 63)
        fail("window rule: pc " + hex4(ins.pc) + " lies in $E000-$FFFF, which always holds bank 63, not bank " +
             std::to_string(ins.bank));
    if (ins.opcode > 0xFF) fail("opcode rule: opcode " + hex4(uint32_t(ins.opcode)) + " is not a byte");
    // The operand length and executor name used below both come from this entry.
    const opcode_entry& op = kOpcodeTable[std::size_t(ins.opcode)];
    if (!op.executor) fail("opcode rule: opcode " + hex2(uint32_t(ins.opcode)) + " has no executor");
    if (ins.operand_length != op.operand_length)
        fail("operand rule: opcode " + hex2(uint32_t(ins.opcode)) + " (" + op.executor + ") has " +
             std::to_string(op.operand_length) + " operand byte(s), not " + std::to_string(ins.operand_length));
    if (ins.operand_length == 0 && ins.operand != 0)
        fail("operand rule: an instruction without operand bytes carries operand $0000, not " + hex4(ins.operand));
    if (ins.operand_length == 1) {
        if (is_branch_opcode(ins.opcode)) {
            // The operand of a branch holds its absolute target, so the offset is measured from
            // the address after the two-byte branch. For example, pc $8010 with target $8000 gives
            // offset -18.
            const int offset = int(ins.operand) - int((ins.pc + 2) & 0xFFFF);
            // This folds the offset into signed 16 bits so a branch can reach across $FFFF. For
            // example, pc $FFF0 with target $0005 gives offset -65517, which becomes +19 and is in
            // reach.
            const int wrapped = ((offset + 0x8000) & 0xFFFF) - 0x8000;
            if (wrapped < -128 || wrapped > 127)
                fail("operand rule: branch target " + hex4(ins.operand) + " is out of reach of a branch at " +
                     hex4(ins.pc));
        } else if (ins.operand > 0xFF) {
            fail("operand rule: a one-byte operand cannot be " + hex4(ins.operand));
        }
    }
    for (std::size_t i = 0; i < ins.edges.size(); ++i) {
        const translation_edge& e = ins.edges[i];
        auto edge_fail = [&](const std::string& rule) { throw translation_error(file, e.line, rule); };
        if (!is_flow_kind(e.kind)) edge_fail("kind rule: " + excerpt(e.kind) + " is not a flow kind");
        if (e.mode > 2) edge_fail("mode rule: mode " + std::to_string(e.mode) + " is not 0, 1 or 2");
        if (e.target_bank < -1 || e.target_bank > 63)
            edge_fail("bank rule: target bank " + std::to_string(e.target_bank) + " is neither -1 nor 0..63");
        // The tables keep texts as C strings: a NUL would cut them short.
        if (e.note.find('\0') != std::string::npos || e.detail.find('\0') != std::string::npos)
            edge_fail("text rule: a note or detail holds a NUL byte");
        if (e.detail.size() > kMaxDetailBytes)
            edge_fail("text rule: detail of " + std::to_string(e.detail.size()) + " bytes exceeds " +
                      std::to_string(kMaxDetailBytes));
        // The comparison is bytewise std::string order, and only a strictly greater predecessor
        // fails, so repeated adjacent kinds pass.
        if (i > 0 && ins.edges[i - 1].kind > e.kind)
            edge_fail("order rule: kind " + excerpt(e.kind) + " stands after " + excerpt(ins.edges[i - 1].kind) +
                      "; edges go in ascending byte order of their kinds");
    }
}

}  // namespace

bool is_flow_kind(const std::string& kind) {
    for (const char* k : kFlowKinds)
        if (kind == k) return true;
    return false;
}

// The range test comes before the table index, so any int may be passed.
bool is_branch_opcode(int opcode) {
    return opcode >= 0 && opcode <= 0xFF && kOpcodeTable[std::size_t(opcode)].mode == addressing_mode::relative;
}

void check_translation(const translation& t, const std::string& file) {
    // The map keeps the line of the first instruction with each key, so a duplicate error points
    // back to it.
    std::map<std::pair<int, uint32_t>, int> keys;  // (bank, pc) -> line
    for (const translation_instruction& ins : t.instructions) {
        check_instruction(ins, file);
        const auto key = std::make_pair(ins.bank, ins.pc);
        // emplace never overwrites, so when fresh is false, it still refers to the earlier line.
        if (const auto [it, fresh] = keys.emplace(key, ins.line); !fresh)
            throw translation_error(file, ins.line,
                                    "key rule: bank " + std::to_string(ins.bank) + " pc " + hex4(ins.pc) +
                                        " is translated already at line " + std::to_string(it->second));
    }
}
