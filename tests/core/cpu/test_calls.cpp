// JSR, RTS and JMP indirect: continuation annotations and the
// stack-dispatch list.
#include "core/cpu/exec_test_support.h"

namespace {

// Expected trap message whenever an unresolved edge, stack annotation or dispatch guard stops
// execution with trap code 2.
constexpr const char* kUnresolved = "selected control-flow edge remains deliberately unresolved";
// Expected code-3 message when a JMP indirect pointer matches neither an own edge nor an entry of
// an active stack-dispatch list.
constexpr const char* kOutsideRelation = "indirect target is outside every generated finite target relation";

// Only a resolved continuation names a place: pc + 3, the byte after a three-byte JSR, in bank 62.
// For kCall $C123 that is $C126. Other modes get target 0 and bank -1.
control_flow_edge continuation(edge_mode mode, uint16_t pc, const char* detail = "") {
    return edge(flow_jsr_continuation, mode == edge_resolved ? uint16_t(pc + 3) : 0, mode == edge_resolved ? 62 : -1,
                mode, detail);
}

// Each helper replaces `edges` before it runs, so a test sees only the edges it or the helper set
// last.
struct calls : exec_fixture {
    // A JSR at $C123 (bank 62 in PRG mode 0).
    static constexpr uint16_t kCall = 0xC123;

    // The JSR record sits in bank 62 at kCall with a two-byte operand, so the pushed return
    // address is always $C125.
    uint8_t call(uint16_t target) { return run(exec_jsr_abs, record(62, kCall, target, 2)); }

    // An RTS in bank 63 with no edges of its own: none is consulted.
    uint8_t ret() {
        // The single edge is a run-time flow_other edge, so whether the RTS traps depends on the
        // stack slot annotation.
        edges = {{flow_other, "return", edge_runtime, -1, 0, "JSR caller continuation from 6502 stack", ""}};
        return run(exec_rts, record(63, 0xE500, 0, 0));
    }

    // A stack-dispatch call to the helper at $E800 with the given targets.
    uint8_t dispatch_call(int target_count, const char* guard = nullptr, edge_mode helper_mode = edge_resolved) {
        // Clearing first keeps edges set by an earlier helper_jump out of the JSR's lookup.
        edges.clear();
        // A resolved continuation to $C126 never arms a stack slot, so later RTS checks come from
        // the dispatch list alone.
        edges.push_back(edge(flow_jsr_continuation, kCall + 3, 62));
        edges.push_back(edge(flow_stack_dispatch_helper, 0xE800, 63, helper_mode, "helper detail"));
        // The guard edge is added only when a text is given. Its detail becomes
        // stack_dispatch.guard_text and the context of a code-2 trap when a target falls outside
        // the list.
        if (guard) edges.push_back(edge(flow_stack_dispatch_selector_guard, 0, -1, edge_runtime, guard));
        // Targets are $9000, $9001, … in bank 10. With 32 targets the last one is $901F.
        for (int i = 0; i < target_count; ++i) edges.push_back(edge(flow_stack_dispatch_target, uint16_t(0x9000 + i), 10));
        return call(0xE800);
    }

    // The helper's JMP ($0040) with the pointer set to `target`.
    uint8_t helper_jump(uint16_t target, std::vector<control_flow_edge> own = {}) {
        // The 6502 pointer is little-endian: $40 holds the low byte and $41 the high byte.
        m->ram[0x40] = uint8_t(target);
        m->ram[0x41] = uint8_t(target >> 8);
        // The terminal edge goes in front, so caller-supplied own edges follow it in lookup order.
        own.insert(own.begin(), {flow_other, "stack_dispatch_terminal", edge_runtime, -1, 0, "", ""});
        edges = own;
        return run(exec_jmp_ind, record(63, 0xE810, 0x0040, 2));
    }
};

// The log shows the 6502 JSR order: the high operand byte is fetched last, after both pushes.
TEST_F(calls, jsr_pushes_pc_plus_2_in_six_cycles) {
    edges = {edge(flow_direct_jsr, 0xE000, 63), continuation(edge_resolved, kCall)};
    ASSERT_EQ(call(0xE000), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(kCall, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"), R(kCall + 1, "CODE_OPERAND_LOW_FETCH"),
                         R(0x01FD, "STACK_DUMMY_READ"), W(0x01FD, "STACK_WRITE_RETURN_PCH"),
                         W(0x01FC, "STACK_WRITE_RETURN_PCL"), R(kCall + 2, "CODE_OPERAND_HIGH_FETCH")}));
    // The pushed address is kCall + 2 = $C125: high byte $C1 at $01FD, then low byte $25 at $01FC.
    // S drops from $FD to $FB.
    EXPECT_EQ(m->ram[0x01FD], 0xC1);
    EXPECT_EQ(m->ram[0x01FC], 0x25);
    EXPECT_EQ(m->cpu.s, 0xFB);
    EXPECT_EQ(m->cpu.pc, 0xE000);
    // A resolved continuation leaves the slot of the new S unarmed.
    EXPECT_FALSE(m->stack_slots[0xFB].valid);
}

// The armed slot holds $C126, the pushed $C125 plus one, so it matches exactly what the RTS will
// compute.
TEST_F(calls, unresolved_continuation_is_armed_and_trapped_by_the_matching_rts) {
    edges = {edge(flow_direct_jsr, 0xE000, 63), continuation(edge_unresolved, kCall, "continuation text")};
    ASSERT_EQ(call(0xE000), 0);
    ASSERT_TRUE(m->stack_slots[0xFB].valid);
    EXPECT_EQ(m->stack_slots[0xFB].value, 0xC126);
    EXPECT_EQ(m->stack_slots[0xFB].text, "continuation text");

    // The RTS runs all six cycles, including the dummy read at the pulled $C125, and only then
    // returns 1 instead of continuing at $C126.
    EXPECT_EQ(ret(), 1);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(0xE500, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"), R(0xE501, "CODE_DUMMY_FETCH"),
                         R(0x01FB, "STACK_DUMMY_READ"), R(0x01FC, "STACK_READ_RETURN_PCL"),
                         R(0x01FD, "STACK_READ_RETURN_PCH"), R(0xC125, "RETURN_DUMMY_READ_INCREMENT_PC")}));
    expect_trap(2, kUnresolved);
    EXPECT_EQ(m->trap.context, "continuation text");
    // The trap is charged to the RTS at $E500 in bank 63, and pc stays on the RTS.
    EXPECT_EQ(m->trap.pc, 0xE500);
    EXPECT_EQ(m->trap.bank, 63);
    EXPECT_EQ(m->cpu.pc, 0xE500);
    // Consuming the annotation clears both its valid flag and its text, so it cannot fire twice.
    EXPECT_FALSE(m->stack_slots[0xFB].valid);
    EXPECT_TRUE(m->stack_slots[0xFB].text.empty());
}

TEST_F(calls, replaced_return_address_drops_the_annotation) {
    edges = {edge(flow_direct_jsr, 0xE000, 63), continuation(edge_unresolved, kCall)};
    ASSERT_EQ(call(0xE000), 0);
    // The pulled address becomes $C140. Plus one gives $C141, which differs from the armed $C126.
    m->ram[0x01FC] = 0x40;  // the subroutine rewrote its return address
    // No trap: the annotation applies only when the return lands on the value it recorded. It is
    // still cleared.
    EXPECT_EQ(ret(), 0);
    EXPECT_EQ(m->cpu.pc, 0xC141);
    EXPECT_FALSE(m->stack_slots[0xFB].valid);
    EXPECT_EQ(m->trap.code, 0);
}

// The resolved first edge decides the case, so the later unresolved one never arms the slot.
TEST_F(calls, only_the_first_continuation_edge_counts) {
    edges = {edge(flow_direct_jsr, 0xE000, 63), continuation(edge_resolved, kCall),
             continuation(edge_unresolved, kCall, "later")};
    ASSERT_EQ(call(0xE000), 0);
    EXPECT_FALSE(m->stack_slots[0xFB].valid);
}

TEST_F(calls, refused_call_keeps_pushes_and_annotation) {
    // The target edge wants bank 12, which the test expects the default mapping at $8000 not to
    // hold.
    edges = {edge(flow_direct_jsr, 0x8000, 12), continuation(edge_unresolved, kCall)};
    EXPECT_EQ(call(0x8000), 1);
    expect_trap(3, "runtime mapper state does not match any generated physical-bank alternative for the resolved edge");
    // The refusal comes after both pushes: S is $FB and the slot is armed, but pc stays on the
    // JSR.
    EXPECT_EQ(m->cpu.s, 0xFB);
    EXPECT_TRUE(m->stack_slots[0xFB].valid);
    EXPECT_EQ(m->cpu.pc, kCall);
}

// With S = $FE the two pulls read $01FF, then wrap to $0100. $0210 plus one gives $0211, and S
// wraps to $00.
TEST_F(calls, rts_wraps_the_stack_pointer) {
    m->cpu.s = 0xFE;
    m->ram[0x01FF] = 0x10;
    m->ram[0x0100] = 0x02;
    ASSERT_EQ(ret(), 0);
    EXPECT_EQ(log()[2], R(0x01FE, "STACK_DUMMY_READ"));
    EXPECT_EQ(log()[3], R(0x01FF, "STACK_READ_RETURN_PCL"));
    EXPECT_EQ(log()[4], R(0x0100, "STACK_READ_RETURN_PCH"));
    EXPECT_EQ(m->cpu.s, 0x00);
    EXPECT_EQ(m->cpu.pc, 0x0211);
}

// The 6502 JMP ($xxFF) quirk: the high byte comes from $0200, not $0300, so the target is $E000.
TEST_F(calls, jmp_indirect_pointer_wraps_within_its_page) {
    m->ram[0x02FF] = 0x00;
    m->ram[0x0200] = 0xE0;
    edges = {edge(flow_other, 0xE000, 63)};
    ASSERT_EQ(run(exec_jmp_ind, record(63, 0xE600, 0x02FF, 2)), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(0xE600, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"), R(0xE601, "CODE_OPERAND_LOW_FETCH"),
                         R(0xE602, "CODE_OPERAND_HIGH_FETCH"), R(0x02FF, "POINTER_LOW_READ"),
                         R(0x0200, "POINTER_HIGH_READ_WITH_6502_PAGE_WRAP")}));
    EXPECT_EQ(m->cpu.pc, 0xE000);
}

// Both own edges name $8000. R6 picks the alternative: 12 matches the second, and 11 matches
// neither, so the second run traps with code 3.
TEST_F(calls, jmp_indirect_own_edges_by_bank) {
    m->ram[0x40] = 0x00;
    m->ram[0x41] = 0x80;
    edges = {edge(flow_other, 0x8000, 10), edge(flow_other, 0x8000, 12)};
    m->mmc3.r[6] = 12;
    EXPECT_EQ(run(exec_jmp_ind, record(63, 0xE600, 0x0040, 2)), 0);
    EXPECT_EQ(m->cpu.pc, 0x8000);
    m->mmc3.r[6] = 11;
    EXPECT_EQ(run(exec_jmp_ind, record(63, 0xE600, 0x0040, 2)), 1);
    expect_trap(3,
                "indirect target CPU address is proved but current mapper bank is outside every generated finite "
                "target alternative");
}

// A target below $8000 lies in RAM, so neither the edge's bank 41 nor the unknown bank select is
// checked.
TEST_F(calls, jmp_indirect_to_ram_needs_no_bank) {
    m->ram[0x40] = 0x00;
    m->ram[0x41] = 0x03;
    m->mmc3.bank_select_known = false;
    edges = {edge(flow_other, 0x0300, 41)};
    EXPECT_EQ(run(exec_jmp_ind, record(63, 0xE600, 0x0040, 2)), 0);
    EXPECT_EQ(m->cpu.pc, 0x0300);
}

// Pointer $9000 matches no own edge ($8000 only), and no dispatch list is active, so the terminal
// edge alone does not accept it.
TEST_F(calls, jmp_indirect_without_proof_or_list) {
    m->ram[0x40] = 0x00;
    m->ram[0x41] = 0x90;
    edges = {edge(flow_other, 0x8000, 10), {flow_other, "stack_dispatch_terminal", edge_runtime, -1, 0, "", ""}};
    EXPECT_EQ(run(exec_jmp_ind, record(63, 0xE600, 0x0040, 2)), 1);
    expect_trap(3, kOutsideRelation);
}

TEST_F(calls, dispatch_list_target_is_taken_once) {
    // JSR to the helper arms a 21-entry list, $9000-$9014, with the guard text.
    ASSERT_EQ(dispatch_call(21, "guard"), 0);
    EXPECT_EQ(m->cpu.pc, 0xE800);
    EXPECT_TRUE(m->stack_dispatch.active);
    EXPECT_EQ(m->stack_dispatch.target_count, 21u);
    EXPECT_EQ(m->stack_dispatch.guard_text, "guard");

    // $9006 is entry 6 of the list. Taking it disarms and empties the whole list.
    ASSERT_EQ(helper_jump(0x9006), 0);
    EXPECT_EQ(m->cpu.pc, 0x9006);
    EXPECT_FALSE(m->stack_dispatch.active);
    EXPECT_EQ(m->stack_dispatch.target_count, 0u);
    EXPECT_EQ(m->stack_dispatch.targets[0], 0);
    EXPECT_TRUE(m->stack_dispatch.guard_text.empty());

    // Reusing the same target now traps: the list allows a single indirect jump per dispatch.
    EXPECT_EQ(helper_jump(0x9006), 1);
    expect_trap(3, kOutsideRelation);
}

TEST_F(calls, dispatch_list_target_needs_no_bank) {
    // With R6 unknown, $9000-$9FFF cannot be mapped. A listed target is still accepted because the
    // list check skips the bank.
    m->mmc3.r_known[6] = false;  // $9000 could not even be resolved
    ASSERT_EQ(dispatch_call(3), 0);
    EXPECT_EQ(helper_jump(0x9002), 0);
    EXPECT_EQ(m->cpu.pc, 0x9002);
}

TEST_F(calls, target_outside_the_list_reports_the_guard) {
    for (const char* guard : {"selector guard", static_cast<const char*>(nullptr)}) {
        // The trap is reset on each pass, so the second pass's expectations do not see the first
        // pass's trap.
        m->trap = trap_record{};
        m->trap.bank = kNoBank;
        ASSERT_EQ(dispatch_call(4, guard), 0);
        // $9100 lies outside $9000-$9003. The trap's context is the guard text, or empty with no
        // guard, and the list is dropped either way.
        EXPECT_EQ(helper_jump(0x9100), 1);
        expect_trap(2, kUnresolved);
        EXPECT_EQ(m->trap.context, guard ? guard : "");
        EXPECT_FALSE(m->stack_dispatch.active);
        EXPECT_EQ(m->stack_dispatch.target_count, 0u);
    }
}

TEST_F(calls, own_edge_keeps_the_list_and_a_second_dispatch_is_nested) {
    ASSERT_EQ(dispatch_call(2), 0);
    // The own resolved edge to $E000 is taken ahead of the list, and the list stays active.
    ASSERT_EQ(helper_jump(0xE000, {edge(flow_other, 0xE000, 63)}), 0);
    EXPECT_TRUE(m->stack_dispatch.active);
    // A second JSR to the helper while a list is active traps with code 10. The first list and its
    // 2 targets are kept.
    EXPECT_EQ(dispatch_call(5), 1);
    expect_trap(10, "nested stack-dispatch diagnostic guard is not proven by current construction graph");
    EXPECT_EQ(m->trap.tag, "V04/V06");
    EXPECT_EQ(m->stack_dispatch.target_count, 2u);
}

TEST_F(calls, unresolved_own_edge_wins_over_the_list) {
    ASSERT_EQ(dispatch_call(2), 0);
    // $9001 is listed, but an unresolved own edge is checked first and traps with its detail. The
    // list stays armed.
    EXPECT_EQ(helper_jump(0x9001, {edge(flow_other, 0, -1, edge_unresolved, "own detail")}), 1);
    expect_trap(2, kUnresolved);
    EXPECT_EQ(m->trap.context, "own detail");
    EXPECT_TRUE(m->stack_dispatch.active);
}

TEST_F(calls, list_holds_32_targets_and_refuses_a_33rd) {
    // 32 entries fill the list, $9000 through $901F.
    ASSERT_EQ(dispatch_call(32), 0);
    EXPECT_EQ(m->stack_dispatch.target_count, 32u);
    EXPECT_EQ(m->stack_dispatch.targets[31], 0x901F);
    // Reset so the next call does not meet the nested-dispatch trap.
    m->stack_dispatch = stack_dispatch_list{};

    // A 33rd target traps with code 10. The list is still armed with the first 32, and pc stays on
    // the JSR.
    EXPECT_EQ(dispatch_call(33), 1);
    expect_trap(10, "stack-dispatch target domain exceeds bounded snapshot-safe storage");
    EXPECT_EQ(m->trap.tag, "V09");
    EXPECT_TRUE(m->stack_dispatch.active);
    EXPECT_EQ(m->stack_dispatch.target_count, 32u);
    EXPECT_EQ(m->cpu.pc, kCall);
}

// Only resolved target edges enter the list. Run-time and unresolved ones are skipped, while the
// duplicate $9000 is stored twice, giving 2 entries.
TEST_F(calls, dispatch_targets_skip_other_modes) {
    edges = {edge(flow_stack_dispatch_helper, 0xE800, 63), edge(flow_stack_dispatch_target, 0x9000, 10),
             edge(flow_stack_dispatch_target, 0, -1, edge_runtime), edge(flow_stack_dispatch_target, 0, -1, edge_unresolved),
             edge(flow_stack_dispatch_target, 0x9000, 10)};
    ASSERT_EQ(call(0xE800), 0);
    EXPECT_EQ(m->stack_dispatch.target_count, 2u);
    EXPECT_EQ(m->stack_dispatch.targets[1], 0x9000);
}

TEST_F(calls, helper_edge_modes) {
    // Run-time: the operand is taken unchecked, even without a matching target.
    edges = {edge(flow_stack_dispatch_helper, 0, -1, edge_runtime)};
    EXPECT_EQ(call(0x8000), 0);
    EXPECT_EQ(m->cpu.pc, 0x8000);
    // Reset the list before the next dispatch_call so it starts from an empty, inactive list.
    m->stack_dispatch = stack_dispatch_list{};

    // Unresolved: the list is armed first, then the trap.
    EXPECT_EQ(dispatch_call(1, nullptr, edge_unresolved), 1);
    expect_trap(2, kUnresolved);
    EXPECT_EQ(m->trap.context, "helper detail");
    EXPECT_TRUE(m->stack_dispatch.active);
}

// The resolved helper edge names $8000 in bank 10, and each stage checks one thing. Operand $8003
// fails the target check. R6 = 11 fails the bank check. R6 = 10 passes.
TEST_F(calls, resolved_helper_checks_target_and_bank) {
    edges = {edge(flow_stack_dispatch_helper, 0x8000, 10)};
    EXPECT_EQ(call(0x8003), 1);
    expect_trap(3, "runtime-selected target disagrees with the generated resolved edge");

    // Trap and list are reset between stages so each call is judged alone.
    m->trap = trap_record{};
    m->stack_dispatch = stack_dispatch_list{};
    m->mmc3.r[6] = 11;
    EXPECT_EQ(call(0x8000), 1);
    expect_trap(3, "runtime mapper state does not expose the physical bank required by the selected resolved edge");

    m->trap = trap_record{};
    m->stack_dispatch = stack_dispatch_list{};
    m->mmc3.r[6] = 10;
    EXPECT_EQ(call(0x8000), 0);
    EXPECT_EQ(m->cpu.pc, 0x8000);
}

// With a helper edge present, the JSR goes to its operand $E800 even though a direct_jsr edge
// names $1234.
TEST_F(calls, dispatch_call_ignores_direct_jsr_edges) {
    edges = {edge(flow_direct_jsr, 0x1234, -1), edge(flow_stack_dispatch_helper, 0xE800, 63)};
    EXPECT_EQ(call(0xE800), 0);
    EXPECT_EQ(m->cpu.pc, 0xE800);
}

}  // namespace
