// The control-flow gate: the identity check, follow_edge's acceptance rules
// and messages, and the branch, JMP, BRK, RTI and JAM executors.
#include "cpu/control_flow.h"
#include "core/cpu/exec_test_support.h"
#include "cpu/opcode_table.h"

namespace {

// Code-3 message when no edge of the requested kind exists, not even a run-time one.
constexpr const char* kAbsent = "required generated control-flow edge is absent";
constexpr const char* kNoBankAlternative =
    "runtime mapper state does not match any generated physical-bank alternative for the resolved edge";
// Code-3 message when no resolved edge names the target.
constexpr const char* kDisagrees = "runtime-selected target disagrees with every generated resolved edge";

// One follow_edge scenario for a flow_direct_jsr request from $E000 in bank 63.
struct follow_case {
    const char* label;
    std::vector<control_flow_edge> edges;
    uint8_t r6;  // bank mapped at $8000-$9FFF
    uint16_t target;
    // Expected return value of follow_edge: 0 accepted, 1 trapped.
    uint8_t result;
    // Expected trap code: 0 none, 2 unresolved, 3 refused.
    uint16_t code;
    const char* message;  // or the context of an unresolved-boundary trap
};

// Lets gtest print the label instead of raw bytes for a failing case.
void PrintTo(const follow_case& c, std::ostream* out) { *out << c.label; }

std::vector<follow_case> follow_cases() {
    const flow_kind J = flow_direct_jsr;
    // The cases fix this order. A resolved edge with the target and a mapped or absent bank wins.
    // Failing that, the first unresolved edge traps with code 2. Then a target match with no
    // mapped bank gives kNoBankAlternative, any other edge of the kind gives kDisagrees, and no
    // edge of the kind gives kAbsent.
    return {
        {"second bank alternative accepted", {edge(J, 0x8000, 10), edge(J, 0x8000, 12)}, 12, 0x8000, 0, 0, ""},
        {"first bank alternative accepted", {edge(J, 0x8000, 10), edge(J, 0x8000, 12)}, 10, 0x8000, 0, 0, ""},
        {"no bank alternative mapped", {edge(J, 0x8000, 10), edge(J, 0x8000, 12)}, 11, 0x8000, 1, 3,
         kNoBankAlternative},
        {"edge without a bank takes any mapping", {edge(J, 0x8000, -1)}, 33, 0x8000, 0, 0, ""},
        {"target below $8000 needs no bank", {edge(J, 0x0300, 40)}, 11, 0x0300, 0, 0, ""},
        {"other target", {edge(J, 0x8000, 10)}, 10, 0x8003, 1, 3, kDisagrees},
        {"only a run-time edge of the kind", {edge(J, 0, -1, edge_runtime)}, 10, 0x8000, 1, 3, kDisagrees},
        // A run-time edge is never accepted, even when it names the target.
        {"run-time edge naming the target", {edge(J, 0x8000, -1, edge_runtime)}, 10, 0x8000, 1, 3, kDisagrees},
        {"run-time edge naming the target and its mapped bank", {edge(J, 0x8000, 10, edge_runtime)}, 10, 0x8000, 1,
         3, kDisagrees},
        {"run-time edge naming the target before a resolved one in another bank",
         {edge(J, 0x8000, 10, edge_runtime), edge(J, 0x8000, 12)}, 10, 0x8000, 1, 3, kNoBankAlternative},
        {"kind missing", {edge(flow_jsr_continuation, 0x8000, 10)}, 10, 0x8000, 1, 3, kAbsent},
        {"no edges", {}, 10, 0x8000, 1, 3, kAbsent},
        {"unresolved before a matching resolved one", {edge(J, 0, -1, edge_unresolved, "x"), edge(J, 0x8000, 10)}, 10,
         0x8000, 0, 0, ""},
        {"first unresolved edge is reported",
         {edge(J, 0, -1, edge_unresolved, "first"), edge(J, 0, -1, edge_unresolved, "second"), edge(J, 0x8000, 12)},
         10, 0x8000, 1, 2, "first"},
        {"unresolved edge with empty detail", {edge(J, 0x8000, 10, edge_unresolved, "")}, 10, 0x8000, 1, 2, ""},
    };
}

class follow_rules : public exec_fixture, public ::testing::WithParamInterface<follow_case> {};

TEST_P(follow_rules, accepts_or_traps) {
    const follow_case& c = GetParam();
    edges = c.edges;
    m->mmc3.r[6] = c.r6;
    const translated_instruction ti = record(63, 0xE000, c.target, 2);
    // Setting pc to the record's pc keeps follow_edge's caller state consistent with the
    // instruction identity.
    m->cpu.pc = ti.pc;
    EXPECT_EQ(follow_edge(m, &ti, flow_direct_jsr, c.target), c.result);
    EXPECT_EQ(m->trap.code, c.code);
    // Unresolved traps carry their edge detail as context under a fixed message. Refusals carry
    // the case's message and the tag V04/V05/V06.
    if (c.code == 2) {
        EXPECT_EQ(m->trap.context, c.message);
        EXPECT_EQ(m->trap.message, "selected control-flow edge remains deliberately unresolved");
    } else if (c.code != 0) {
        EXPECT_EQ(m->trap.message, c.message);
        EXPECT_EQ(m->trap.tag, "V04/V05/V06");
    }
    // Every trap is located at the instruction itself: bank 63, pc and address $E000.
    if (c.code) {
        EXPECT_EQ(m->trap.bank, 63);
        EXPECT_EQ(m->trap.pc, 0xE000);
        EXPECT_EQ(m->trap.address, 0xE000);
    }
    // pc moves to the target only on acceptance. A trap leaves it on the instruction.
    EXPECT_EQ(m->cpu.pc, c.result == 0 ? c.target : 0xE000);
}

// gtest names must be identifiers, so each non-alphanumeric character becomes '_'. For example,
// "no edges" becomes no_edges.
INSTANTIATE_TEST_SUITE_P(edges, follow_rules, ::testing::ValuesIn(follow_cases()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

using gate = exec_fixture;

TEST_F(gate, kinds_compare_as_exact_texts) {
    EXPECT_EQ(flow_kind_of("sequential_fallthrough"), flow_sequential_fallthrough);
    // Matching is exact: a changed case or a trailing space maps to flow_other.
    EXPECT_EQ(flow_kind_of("Sequential_fallthrough"), flow_other);
    EXPECT_EQ(flow_kind_of("sequential_fallthrough "), flow_other);
    EXPECT_EQ(flow_kind_of("direct_jsr"), flow_direct_jsr);
    EXPECT_EQ(flow_kind_of("object_behavior_target"), flow_other);
    // Every text from index 1 up round-trips to its own kind number. Index 0 is skipped.
    for (int k = 1; k < kFlowKindCount; ++k) EXPECT_EQ(flow_kind_of(kFlowKindTexts[k]), k);
    // A kind that differs only in case is another kind: the fall-through is absent.
    edges = {{flow_kind_of("Sequential_fallthrough"), "Sequential_fallthrough", edge_resolved, 63, 0xE001, "", ""}};
    EXPECT_EQ(run(exec_nop, record(63, 0xE000, 0, 0)), 1);
    expect_trap(3, kAbsent);
}

TEST_F(gate, unknown_bank_register_of_a_target_is_a_mapper_trap) {
    // An edge into $A000-$BFFF with a bank needs R7. With R7 unknown the edge cannot be checked,
    // which gives mapper trap code 4 with pc unmoved.
    m->mmc3.r_known[7] = false;
    edges = {edge(flow_direct_jmp, 0xA000, 11)};
    const translated_instruction ti = record(63, 0xE000, 0xA000, 2);
    EXPECT_EQ(run(exec_jmp_abs, ti), 1);
    EXPECT_EQ(m->trap.code, 4);
    EXPECT_EQ(m->cpu.pc, 0xE000);
}

TEST_F(gate, target_without_bank_is_not_resolved) {
    m->mmc3.r_known[7] = false;
    // An edge with bank -1 asks for no bank, so the unknown R7 is never read.
    edges = {edge(flow_direct_jmp, 0xA000, -1)};
    EXPECT_EQ(run(exec_jmp_abs, record(63, 0xE000, 0xA000, 2)), 0);
    EXPECT_EQ(m->cpu.pc, 0xA000);
}

TEST_F(gate, identity_mismatch_of_pc_traps_before_any_cycle) {
    const translated_instruction ti = fallthrough_record(0xE010, 0, 0);
    // pc $E011 differs from the record's $E010, so the identity check fails before any bus cycle.
    m->cpu.pc = 0xE011;
    // begin_step is called by hand because the executor is invoked directly, without run.
    begin_step(m);
    EXPECT_EQ(exec_nop(m, &ti), 1);
    EXPECT_EQ(m->bus_log_count, 0u);
    expect_trap(3, "specialized helper invoked when runtime PC does not equal its static identity PC");
    EXPECT_EQ(m->trap.pc, 0xE010);
    EXPECT_EQ(m->trap.address, 0xE010);
    EXPECT_EQ(m->trap.bank, 63);
}

TEST_F(gate, identity_mismatch_of_bank_traps_before_any_cycle) {
    edges = {edge(flow_sequential_fallthrough, 0x8001, 10)};
    // The record claims bank 12 at $8000 while R6 still holds another bank, so the instruction is
    // refused before its opcode cycle.
    const translated_instruction ti = record(12, 0x8000, 0, 0);
    EXPECT_EQ(run(exec_nop, ti), 1);
    EXPECT_EQ(m->bus_log_count, 0u);
    expect_trap(3, "active MMC3 mapping does not expose the generated instruction's physical PRG bank");
    EXPECT_EQ(m->trap.bank, 12);
    // The same record runs once its bank is mapped.
    m->trap.code = 0;
    m->mmc3.r[6] = 12;
    edges = {edge(flow_sequential_fallthrough, 0x8001, 12)};
    EXPECT_EQ(run(exec_nop, record(12, 0x8000, 0, 0)), 0);
}

TEST_F(gate, identity_with_unknown_mapping_is_a_mapper_trap) {
    // With the bank select unknown the PRG mode is unknown, so even the identity check becomes a
    // mapper trap, code 4.
    m->mmc3.bank_select_known = false;
    edges = {edge(flow_sequential_fallthrough, 0x8001, 10)};
    EXPECT_EQ(run(exec_nop, record(10, 0x8000, 0, 0)), 1);
    EXPECT_EQ(m->bus_log_count, 0u);
    expect_trap(4, "MMC3 PRG mode is unknown");
}

TEST_F(gate, opcode_table_names_every_declared_executor_once) {
    int count = 0;
    for (const opcode_entry& e : kOpcodeTable) count += e.executor != nullptr;
    // 127 executors, the same count the executor contract test takes from the opcode list.
    EXPECT_EQ(count, 127);
    EXPECT_STREQ(kOpcodeTable[0x6C].executor, "exec_jmp_ind");
    EXPECT_EQ(kOpcodeTable[0x6C].operand_length, 2);
    EXPECT_STREQ(kOpcodeTable[0xB1].executor, "exec_lda_ind_y");
    EXPECT_EQ(kOpcodeTable[0xB1].operand_length, 1);
    EXPECT_EQ(kOpcodeTable[0xB1].mode, addressing_mode::indirect_y);
    EXPECT_EQ(kOpcodeTable[0xD0].mode, addressing_mode::relative);
    EXPECT_EQ(kOpcodeTable[0xD0].operand_length, 1);
    EXPECT_EQ(kOpcodeTable[0x00].mode, addressing_mode::implied);
    EXPECT_EQ(kOpcodeTable[0x00].operand_length, 0);
    // Opcodes with no executor, such as $01 and $50 here, keep nullptr.
    EXPECT_EQ(kOpcodeTable[0x01].executor, nullptr);
    EXPECT_EQ(kOpcodeTable[0x50].executor, nullptr);
}

// Branches.

struct branch_case {
    const char* label;
    instruction_executor exec;
    // Status byte before the branch: $24 has N, V, Z and C clear, $25 sets C, and $26 sets Z.
    uint8_t p;
    uint16_t pc;
    uint16_t target;
    std::vector<bus_step> steps;  // after the offset fetch
    // Expected pc after the branch: target when taken, pc + 2 otherwise.
    uint16_t successor;
};

void PrintTo(const branch_case& c, std::ostream* out) { *out << c.label; }

std::vector<branch_case> branch_cases() {
    // Page crossing is judged from pc + 2. For BCC at $80FD, pc + 2 = $80FF and the target is
    // $8110, so after the taken dummy read at $80FF comes a dummy read at $8010: the target's low
    // byte under pc + 2's high byte.
    return {
        {"BPL taken in page", exec_bpl_rel, 0x24, 0x80F0, 0x80F8, {R(0x80F2, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN")},
         0x80F8},
        {"BMI not taken", exec_bmi_rel, 0x24, 0x80F0, 0x80F8, {}, 0x80F2},
        {"BCC taken across a page", exec_bcc_rel, 0x24, 0x80FD, 0x8110,
         {R(0x80FF, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN"), R(0x8010, "BRANCH_PAGE_CROSS_DUMMY_READ_IF_NEEDED")},
         0x8110},
        {"BCS taken backwards", exec_bcs_rel, 0x25, 0x8005, 0x8000, {R(0x8007, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN")},
         0x8000},
        {"BNE not taken", exec_bne_rel, 0x26, 0x8005, 0x8000, {}, 0x8007},
        {"BEQ taken backwards across a page", exec_beq_rel, 0x26, 0x8100, 0x80F0,
         {R(0x8102, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN"), R(0x81F0, "BRANCH_PAGE_CROSS_DUMMY_READ_IF_NEEDED")},
         0x80F0},
        // At $xxFE and $xxFF pc + 2 lies in the next page: the crossing is
        // measured from there, not from the branch's own page.
        {"BNE at $80FE into pc + 2's page: 3 cycles", exec_bne_rel, 0x24, 0x80FE, 0x8105,
         {R(0x8100, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN")}, 0x8105},
        {"BPL at $80FE back into its own page: 4 cycles", exec_bpl_rel, 0x24, 0x80FE, 0x80FA,
         {R(0x8100, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN"), R(0x81FA, "BRANCH_PAGE_CROSS_DUMMY_READ_IF_NEEDED")},
         0x80FA},
        {"BCS at $80FF into pc + 2's page: 3 cycles", exec_bcs_rel, 0x25, 0x80FF, 0x8170,
         {R(0x8101, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN")}, 0x8170},
        {"BEQ at $80FF back into its own page: 4 cycles", exec_beq_rel, 0x26, 0x80FF, 0x80F0,
         {R(0x8101, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN"), R(0x81F0, "BRANCH_PAGE_CROSS_DUMMY_READ_IF_NEEDED")},
         0x80F0},
        {"BMI at $80FE not taken: 2 cycles", exec_bmi_rel, 0x24, 0x80FE, 0x80F0, {}, 0x8100},
    };
}

class branch_timing : public exec_fixture, public ::testing::WithParamInterface<branch_case> {};

TEST_P(branch_timing, reads_and_successor) {
    const branch_case& c = GetParam();
    m->cpu.p = c.p;
    // Both successors are resolved in bank 10, so each branch outcome has its edge.
    edges = {edge(flow_conditional_branch_fallthrough, uint16_t(c.pc + 2), 10),
             edge(flow_conditional_branch_target, c.target, 10)};
    ASSERT_EQ(run(c.exec, record(10, c.pc, c.target, 1)), 0);
    // Every branch starts with the opcode and offset fetches; c.steps holds what follows them.
    std::vector<bus_step> expected = {R(c.pc, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"),
                                      R(uint16_t(c.pc + 1), "CODE_BRANCH_OFFSET_FETCH")};
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    EXPECT_EQ(log(), expected);
    EXPECT_EQ(m->cpu.pc, c.successor);
}

INSTANTIATE_TEST_SUITE_P(branches, branch_timing, ::testing::ValuesIn(branch_cases()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST_F(gate, excluded_fallthrough_runs_when_taken_and_traps_when_not) {
    // The fall-through is present only as a run-time flow_other edge, so it cannot satisfy the
    // fall-through lookup.
    edges = {edge(flow_conditional_branch_target, 0x80FA, 10),
             {flow_other, "formally_excluded_fallthrough", edge_runtime, 10, 0x80F2, "", ""}};
    m->cpu.p = 0x24;  // Z clear: BNE taken
    EXPECT_EQ(run(exec_bne_rel, record(10, 0x80F0, 0x80FA, 1)), 0);
    EXPECT_EQ(m->cpu.pc, 0x80FA);
    m->cpu.p = 0x26;
    // Z set, so BNE falls through: the two cycles run, then the missing fall-through edge traps
    // with pc unmoved.
    EXPECT_EQ(run(exec_bne_rel, record(10, 0x80F0, 0x80FA, 1)), 1);
    EXPECT_EQ(m->bus_log_count, 2u);
    expect_trap(3, kAbsent);
    EXPECT_EQ(m->cpu.pc, 0x80F0);
}

// JMP, BRK, RTI, JAM.

TEST_F(gate, jmp_absolute_takes_three_cycles) {
    edges = {edge(flow_direct_jmp, 0xC000, 62)};
    ASSERT_EQ(run(exec_jmp_abs, record(63, 0xE000, 0xC000, 2)), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{R(0xE000, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"),
                                            R(0xE001, "CODE_OPERAND_LOW_FETCH"),
                                            R(0xE002, "CODE_OPERAND_HIGH_FETCH")}));
    EXPECT_EQ(m->cpu.pc, 0xC000);
}

TEST_F(gate, brk_pushes_wrapping_and_follows_its_vector) {
    // The vector is read from PRG bank 63's last two bytes. The edge gets a bank only when the
    // vector lies in ROM at $8000 or above.
    const uint16_t vector = uint16_t(prg_byte(63, 0xFFFF) << 8 | prg_byte(63, 0xFFFE));
    edges = {edge(flow_brk_interrupt, vector, vector >= 0x8000 ? 63 : -1)};
    // S = $00 makes the pushes wrap: PCH to $0100, then PCL to $01FF and status to $01FE, leaving
    // S = $FD.
    m->cpu.s = 0x00;
    m->cpu.p = 0xC3;
    ASSERT_EQ(run(exec_brk, record(63, 0xE100, 0, 0)), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(0xE100, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"), R(0xE101, "CODE_BRK_PADDING_FETCH"),
                         W(0x0100, "STACK_WRITE_RETURN_PCH"), W(0x01FF, "STACK_WRITE_RETURN_PCL"),
                         W(0x01FE, "STACK_WRITE_STATUS_BRK"), R(0xFFFE, "VECTOR_LOW_READ"),
                         R(0xFFFF, "VECTOR_HIGH_READ")}));
    // Pushed return address $E102 is pc + 2, past the padding byte. Pushed status $F3 is $C3 with
    // B and bit 5 set.
    EXPECT_EQ(m->ram[0x0100], 0xE1);
    EXPECT_EQ(m->ram[0x01FF], 0x02);
    EXPECT_EQ(m->ram[0x01FE], 0xF3);
    EXPECT_EQ(m->cpu.s, 0xFD);
    EXPECT_EQ(m->cpu.p, 0xE7);
    EXPECT_EQ(m->cpu.pc, vector);
}

TEST_F(gate, brk_without_its_edge_traps_after_seven_cycles_with_i_set) {
    edges.clear();
    m->cpu.p = 0x20;
    EXPECT_EQ(run(exec_brk, record(63, 0xE100, 0, 0)), 1);
    EXPECT_EQ(m->bus_log_count, 7u);
    EXPECT_EQ(m->cpu.p, 0x24);
    expect_trap(3, kAbsent);
}

TEST_F(gate, rti_restores_status_and_pc_without_increment) {
    m->cpu.s = 0xFC;
    m->ram[0x01FD] = 0xDB;  // pulled status: B set, I clear
    m->ram[0x01FE] = 0x34;
    m->ram[0x01FF] = 0x92;
    edges.clear();  // no edge is consulted
    ASSERT_EQ(run(exec_rti, record(63, 0xE300, 0, 0)), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(0xE300, "CODE_OPCODE_CYCLE_STATIC_IDENTITY"), R(0xE301, "CODE_DUMMY_FETCH"),
                         R(0x01FC, "STACK_DUMMY_READ"), R(0x01FD, "STACK_READ_STATUS"),
                         R(0x01FE, "STACK_READ_RETURN_PCL"), R(0x01FF, "STACK_READ_RETURN_PCH")}));
    // The pulled $DB loses B and gains bit 5: $EB. The pulled $9234 is used as is, unlike the RTS
    // +1.
    EXPECT_EQ(m->cpu.p, 0xEB);
    EXPECT_EQ(m->cpu.pc, 0x9234);
    EXPECT_EQ(m->cpu.s, 0xFF);
    EXPECT_EQ(m->trap.code, 0);
}

TEST_F(gate, jam_spends_one_cycle_and_stays) {
    edges = {{flow_other, "stop_trap", edge_runtime, -1, 0, "", ""}};
    const translated_instruction ti = record(63, 0xE400, 0, 0);
    for (int i = 0; i < 3; ++i) {
        // JAM returns 2, not 0 or 1: one cycle, pc unmoved, and no trap, so repeated runs behave
        // the same.
        EXPECT_EQ(run(exec_jam, ti), 2);
        EXPECT_EQ(m->bus_log_count, 1u);
        EXPECT_EQ(m->cpu.pc, 0xE400);
    }
    EXPECT_EQ(m->trap.code, 0);
    m->trap.code = 7;
    // With a trap pending, JAM also returns 1 like every executor.
    EXPECT_EQ(run(exec_jam, ti), 1);
}

}  // namespace
