// Bus-cycle sequences of the data-path executors, family by family, with
// their page-cross variants.
#include "core/cpu/exec_test_support.h"

namespace {

constexpr uint16_t PC = 0xE100;

// One data-path executor run, with its full expected bus log.
struct family_case {
    const char* label;
    instruction_executor exec;
    uint16_t operand;
    // Operand byte count; the fall-through pc is PC + length + 1.
    uint8_t length;
    uint8_t x;
    uint8_t y;
    std::vector<bus_step> steps;
};

void PrintTo(const family_case& c, std::ostream* out) { *out << c.label; }

// Shared steps: the opcode cycle at PC and the fetches of PC + 1 and PC + 2.
const bus_step kId = R(PC, "CODE_OPCODE_CYCLE_STATIC_IDENTITY");
const bus_step kLow = R(PC + 1, "CODE_OPERAND_LOW_FETCH");
const bus_step kHigh = R(PC + 2, "CODE_OPERAND_HIGH_FETCH");
const bus_step kDummy = R(PC + 1, "CODE_DUMMY_FETCH");
const bus_step kImm = R(PC + 1, "CODE_IMMEDIATE_FETCH");

std::vector<family_case> cases() {
    // Worked addresses: zp,X $F0 + $20 wraps to $10. abs,X $12F0 + $20 first reads $1210, then the
    // corrected $1310. $FFF0 + $20 wraps to $0010. ($10),Y uses $12F0 from the test's RAM, and
    // ($FF) takes its high byte from $00: $0734 + 1 = $0735.
    return {
        {"implied", exec_inx, 0, 0, 0, 0, {kId, kDummy}},
        {"accumulator", exec_rol_acc, 0, 0, 0, 0, {kId, kDummy}},
        {"immediate", exec_cmp_imm, 0x42, 1, 0, 0, {kId, kImm}},
        {"zero page read", exec_bit_zp, 0x10, 1, 0, 0, {kId, kLow, R(0x0010, "DATA_READ_EFFECTIVE")}},
        {"zero page store", exec_sty_zp, 0x10, 1, 0, 0, {kId, kLow, W(0x0010, "DATA_WRITE_EFFECTIVE")}},
        {"zero page modify", exec_slo_zp, 0x10, 1, 0, 0,
         {kId, kLow, R(0x0010, "DATA_READ_EFFECTIVE"), W(0x0010, "DATA_WRITE_OLD_EFFECTIVE"),
          W(0x0010, "DATA_WRITE_NEW_EFFECTIVE")}},
        {"zero page,X wraps in page zero", exec_lda_zp_x, 0xF0, 1, 0x20, 0,
         {kId, kLow, R(0x00F0, "DUMMY_READ_ZERO_PAGE_BASE"), R(0x0010, "DATA_READ_EFFECTIVE")}},
        {"LDX zero page,Y indexes with Y", exec_ldx_zp_y, 0x40, 1, 0x01, 0x02,
         {kId, kLow, R(0x0040, "DUMMY_READ_ZERO_PAGE_BASE"), R(0x0042, "DATA_READ_EFFECTIVE")}},
        {"STX zero page,Y indexes with Y", exec_stx_zp_y, 0x40, 1, 0x01, 0x03,
         {kId, kLow, R(0x0040, "DUMMY_READ_ZERO_PAGE_BASE"), W(0x0043, "DATA_WRITE_EFFECTIVE")}},
        {"STY zero page,X", exec_sty_zp_x, 0x40, 1, 0x05, 0x03,
         {kId, kLow, R(0x0040, "DUMMY_READ_ZERO_PAGE_BASE"), W(0x0045, "DATA_WRITE_EFFECTIVE")}},
        {"zero page,X modify", exec_ror_zp_x, 0x40, 1, 0x05, 0,
         {kId, kLow, R(0x0040, "DUMMY_READ_ZERO_PAGE_BASE"), R(0x0045, "DATA_READ_EFFECTIVE"),
          W(0x0045, "DATA_WRITE_OLD_EFFECTIVE"), W(0x0045, "DATA_WRITE_NEW_EFFECTIVE")}},
        {"absolute read", exec_cpy_abs, 0x0234, 2, 0, 0, {kId, kLow, kHigh, R(0x0234, "DATA_READ_EFFECTIVE")}},
        {"absolute store", exec_stx_abs, 0x0234, 2, 0, 0, {kId, kLow, kHigh, W(0x0234, "DATA_WRITE_EFFECTIVE")}},
        {"absolute modify", exec_inc_abs, 0x0234, 2, 0, 0,
         {kId, kLow, kHigh, R(0x0234, "DATA_READ_EFFECTIVE"), W(0x0234, "DATA_WRITE_OLD_EFFECTIVE"),
          W(0x0234, "DATA_WRITE_NEW_EFFECTIVE")}},
        {"absolute,X without page cross", exec_lda_abs_x, 0x1234, 2, 0x10, 0,
         {kId, kLow, kHigh, R(0x1244, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS")}},
        {"absolute,X with page cross", exec_lda_abs_x, 0x12F0, 2, 0x20, 0,
         {kId, kLow, kHigh, R(0x1210, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS"),
          R(0x1310, "DATA_READ_CORRECTED_IF_PAGE_CROSS")}},
        {"absolute,Y with page cross", exec_lda_abs_y, 0x12F0, 2, 0, 0x20,
         {kId, kLow, kHigh, R(0x1210, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS"),
          R(0x1310, "DATA_READ_CORRECTED_IF_PAGE_CROSS")}},
        {"absolute,Y without page cross", exec_sbc_abs_y, 0x12F0, 2, 0x20, 0x0F,
         {kId, kLow, kHigh, R(0x12FF, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS")}},
        {"absolute,X past $FFFF wraps", exec_cmp_abs_x, 0xFFF0, 2, 0x20, 0,
         {kId, kLow, kHigh, R(0xFF10, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS"),
          R(0x0010, "DATA_READ_CORRECTED_IF_PAGE_CROSS")}},
        {"STA absolute,X always reads the uncorrected address", exec_sta_abs_x, 0x0234, 2, 0x01, 0,
         {kId, kLow, kHigh, R(0x0235, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS"), W(0x0235, "DATA_WRITE_EFFECTIVE")}},
        {"STA absolute,Y across a page", exec_sta_abs_y, 0x02F0, 2, 0x01, 0x20,
         {kId, kLow, kHigh, R(0x0210, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS"), W(0x0310, "DATA_WRITE_EFFECTIVE")}},
        {"absolute,X modify", exec_asl_abs_x, 0x02F0, 2, 0x20, 0,
         {kId, kLow, kHigh, R(0x0210, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS"), R(0x0310, "DATA_READ_EFFECTIVE"),
          W(0x0310, "DATA_WRITE_OLD_EFFECTIVE"), W(0x0310, "DATA_WRITE_NEW_EFFECTIVE")}},
        {"(zp),Y without page cross", exec_lda_ind_y, 0x10, 1, 0, 0x0F,
         {kId, kLow, R(0x0010, "POINTER_LOW_READ_ZERO_PAGE"), R(0x0011, "POINTER_HIGH_READ_ZERO_PAGE_WRAP"),
          R(0x12FF, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS")}},
        {"(zp),Y with page cross", exec_lda_ind_y, 0x10, 1, 0, 0x20,
         {kId, kLow, R(0x0010, "POINTER_LOW_READ_ZERO_PAGE"), R(0x0011, "POINTER_HIGH_READ_ZERO_PAGE_WRAP"),
          R(0x1210, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS"), R(0x1310, "DATA_READ_CORRECTED_IF_PAGE_CROSS")}},
        {"(zp),Y pointer at $FF wraps to $00", exec_eor_ind_y, 0xFF, 1, 0, 0x01,
         {kId, kLow, R(0x00FF, "POINTER_LOW_READ_ZERO_PAGE"), R(0x0000, "POINTER_HIGH_READ_ZERO_PAGE_WRAP"),
          R(0x0735, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS")}},
        {"STA (zp),Y", exec_sta_ind_y, 0x10, 1, 0, 0x01,
         {kId, kLow, R(0x0010, "POINTER_LOW_READ_ZERO_PAGE"), R(0x0011, "POINTER_HIGH_READ_ZERO_PAGE_WRAP"),
          R(0x12F1, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS"), W(0x12F1, "DATA_WRITE_EFFECTIVE")}},
        {"push", exec_pha, 0, 0, 0, 0, {kId, kDummy, W(0x01FD, "STACK_WRITE_REGISTER")}},
        {"PLA", exec_pla, 0, 0, 0, 0,
         {kId, kDummy, R(0x01FD, "STACK_DUMMY_READ"), R(0x01FE, "STACK_READ_REGISTER")}},
        {"PLP", exec_plp, 0, 0, 0, 0, {kId, kDummy, R(0x01FD, "STACK_DUMMY_READ"), R(0x01FE, "STACK_READ_STATUS")}},
    };
}

class family_sequence : public exec_fixture, public ::testing::WithParamInterface<family_case> {};

TEST_P(family_sequence, performs_the_family_cycles_then_falls_through) {
    const family_case& c = GetParam();
    m->cpu.x = c.x;
    m->cpu.y = c.y;
    m->ram[0x10] = 0xF0;  // ($10) = $12F0
    m->ram[0x11] = 0x12;
    m->ram[0xFF] = 0x34;  // ($FF) = $0734 through the wrap
    m->ram[0x00] = 0x07;
    const translated_instruction ti = fallthrough_record(PC, c.operand, c.length);
    // One bus step costs one CPU cycle, so the clock must advance by the log's length.
    const uint64_t cycles = m->clock.cpu_cycles;
    EXPECT_EQ(run(c.exec, ti), 0);
    EXPECT_EQ(log(), c.steps);
    EXPECT_EQ(m->clock.cpu_cycles - cycles, c.steps.size());
    EXPECT_EQ(m->cpu.pc, PC + c.length + 1);
    EXPECT_EQ(m->trap.code, 0);
}

INSTANTIATE_TEST_SUITE_P(all_families, family_sequence, ::testing::ValuesIn(cases()),
                         [](const auto& info) {
                             std::string name;
                             for (const char* p = info.param.label; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

using data_path = exec_fixture;

TEST_F(data_path, takes_the_operand_from_the_record_not_the_prg_byte) {
    const uint8_t rom_byte = prg_byte(63, PC + 1);
    // XOR with $5A makes the operand differ from the ROM byte.
    const uint8_t operand = uint8_t(rom_byte ^ 0x5A);
    const translated_instruction ti = fallthrough_record(PC, operand, 1);
    ASSERT_EQ(run(exec_lda_imm, ti), 0);
    // A takes the record's operand, while log entry 1 shows the ROM byte was still read on that
    // cycle.
    EXPECT_EQ(m->cpu.a, operand);
    EXPECT_EQ(m->bus_log[1].value, rom_byte);
}

TEST_F(data_path, indexed_page_cross_takes_the_corrected_byte) {
    // $02F0 + $20: the uncorrected read hits $0210, holding $11, and the corrected one hits $0310,
    // holding $22. Only $22 may reach Y.
    m->ram[0x0210] = 0x11;
    m->ram[0x0310] = 0x22;
    m->cpu.x = 0x20;
    const translated_instruction ti = fallthrough_record(PC, 0x02F0, 2);
    ASSERT_EQ(run(exec_ldy_abs_x, ti), 0);
    EXPECT_EQ(m->cpu.y, 0x22);
}

TEST_F(data_path, modify_writes_the_old_byte_then_the_new_one) {
    m->ram[0x40] = 0x7F;
    const translated_instruction ti = fallthrough_record(PC, 0x40, 1);
    ASSERT_EQ(run(exec_inc_zp, ti), 0);
    // Log entries 3 and 4 are the old-byte and new-byte writes: $7F, then $80.
    EXPECT_EQ(m->bus_log[3].value, 0x7F);
    EXPECT_EQ(m->bus_log[4].value, 0x80);
    EXPECT_EQ(m->ram[0x40], 0x80);
    // The result $80 sets N: P goes from $24 to $A4.
    EXPECT_EQ(m->cpu.p, 0xA4);
}

TEST_F(data_path, modify_on_a_mapper_register_writes_it_twice) {
    // $8000 reads PRG bank 10 and writes the bank select: first with the
    // byte read, then with the new one.
    const uint8_t old = prg_byte(10, 0x8000);
    const translated_instruction ti = fallthrough_record(PC, 0x8000, 2);
    ASSERT_EQ(run(exec_inc_abs, ti), 0);
    // Absolute modify logs opcode, two operand bytes and the read, so the old-byte write is entry
    // 4.
    EXPECT_EQ(log()[4], W(0x8000, "DATA_WRITE_OLD_EFFECTIVE"));
    EXPECT_EQ(m->bus_log[4].value, old);
    EXPECT_EQ(m->bus_log[5].value, uint8_t(old + 1));
    EXPECT_EQ(m->mmc3.bank_select, uint8_t(old + 1));
}

TEST_F(data_path, stack_wraps_within_page_one) {
    // S = $00 makes PHA write $0100 and wrap S to $FF. PLA then dummy-reads $01FF and pulls from
    // $0100.
    m->cpu.s = 0x00;
    m->cpu.a = 0x99;
    ASSERT_EQ(run(exec_pha, fallthrough_record(PC, 0, 0)), 0);
    EXPECT_EQ(m->ram[0x0100], 0x99);
    EXPECT_EQ(m->cpu.s, 0xFF);
    m->ram[0x0100] = 0x00;
    ASSERT_EQ(run(exec_pla, fallthrough_record(PC + 1, 0, 0)), 0);
    EXPECT_EQ(log()[2], R(0x01FF, "STACK_DUMMY_READ"));
    EXPECT_EQ(log()[3], R(0x0100, "STACK_READ_REGISTER"));
    EXPECT_EQ(m->cpu.s, 0x00);
    EXPECT_EQ(m->cpu.a, 0x00);
    // The pulled $00 sets Z: P goes from $24 to $26.
    EXPECT_EQ(m->cpu.p, 0x26);
}

TEST_F(data_path, status_push_and_pull_normalise_b_and_bit5) {
    m->cpu.p = 0x24;
    ASSERT_EQ(run(exec_php, fallthrough_record(PC, 0, 0)), 0);
    // PHP pushes P with B and bit 5 set ($34), while P itself stays $24.
    EXPECT_EQ(m->ram[0x01FD], 0x34);
    EXPECT_EQ(m->cpu.p, 0x24);
    // PLP drops B and forces bit 5: $FF becomes $EF and $00 becomes $20.
    for (const auto& [pulled, p] : {std::pair{0xFF, 0xEF}, std::pair{0x00, 0x20}}) {
        m->cpu.s = 0xFC;
        m->ram[0x01FD] = uint8_t(pulled);
        ASSERT_EQ(run(exec_plp, fallthrough_record(PC, 0, 0)), 0);
        EXPECT_EQ(m->cpu.p, p);
    }
}

TEST_F(data_path, stores_push_nop_and_txs_leave_p_bit_for_bit) {
    const instruction_executor untouched[] = {exec_sta_zp, exec_stx_zp, exec_sty_zp, exec_pha, exec_php,
                                              exec_nop, exec_txs};
    for (instruction_executor exec : untouched) {
        m->cpu.p = 0xFF;  // B set too: nothing may normalise it here
        m->cpu.x = 0x00;
        m->cpu.s = 0xFD;
        // Implied executors take no operand. The three zero-page stores take the one-byte operand
        // $10.
        const uint8_t length = (exec == exec_pha || exec == exec_php || exec == exec_nop || exec == exec_txs) ? 0 : 1;
        ASSERT_EQ(run(exec, fallthrough_record(PC, 0x10, length)), 0);
        EXPECT_EQ(m->cpu.p, 0xFF);
    }
    // TXS, the last executor run, copies X = $00 into S.
    EXPECT_EQ(m->cpu.s, 0x00);  // TXS with X = 0
}

TEST_F(data_path, missing_fallthrough_traps_after_the_whole_effect) {
    edges.clear();
    const translated_instruction ti = record(63, PC, 0x40, 1);
    m->ram[0x40] = 0x01;
    EXPECT_EQ(run(exec_dec_zp, ti), 1);
    // All five DEC cycles run and $40 becomes $00 before the missing fall-through traps, with pc
    // still on the instruction.
    EXPECT_EQ(m->bus_log_count, 5u);
    EXPECT_EQ(m->ram[0x40], 0x00);
    EXPECT_EQ(m->cpu.pc, PC);
    expect_trap(3, "required generated control-flow edge is absent");
}

TEST_F(data_path, fallthrough_into_the_next_window_names_the_bank_there) {
    // A bank-62 instruction at $DFFE with a two-byte operand falls through to
    // $E001, which bank 63 holds.
    edges = {edge(flow_sequential_fallthrough, 0xE001, 63)};
    // $DFFE + 3 = $E001, so the fall-through edge must name the bank holding $E001, not the
    // instruction's bank 62.
    EXPECT_EQ(run(exec_lda_abs, record(62, 0xDFFE, 0x0200, 2)), 0);
    EXPECT_EQ(m->cpu.pc, 0xE001);
    edges = {edge(flow_sequential_fallthrough, 0xE001, 62)};
    EXPECT_EQ(run(exec_lda_abs, record(62, 0xDFFE, 0x0200, 2)), 1);
    expect_trap(3, "runtime mapper state does not match any generated physical-bank alternative for the resolved edge");
}

TEST_F(data_path, failed_data_read_stops_with_registers_unchanged) {
    // With R6 unknown, the read of $8000 at cycle 4 fails with mapper trap code 4, before A or P
    // change.
    m->mmc3.r_known[6] = false;  // $8000 cannot be read
    m->cpu.a = 0x12;
    const translated_instruction ti = fallthrough_record(PC, 0x8000, 2);
    EXPECT_EQ(run(exec_lda_abs, ti), 1);
    EXPECT_EQ(m->bus_log_count, 4u);
    EXPECT_EQ(m->cpu.a, 0x12);
    EXPECT_EQ(m->cpu.p, 0x24);
    EXPECT_EQ(m->cpu.pc, PC);
    EXPECT_EQ(m->trap.code, 4);
}

// What a failed cycle leaves behind: the effects of the cycles before it.
struct failure_case {
    const char* label;
    instruction_executor exec;
    uint16_t operand;
    uint8_t length;
    // Cycle, counted from 1, that fail_cycle makes fail. That cycle is still logged, so
    // bus_log_count equals it.
    int failing_cycle;
    uint8_t a_out;
    uint8_t s_out;
    uint8_t p_out;
};

void PrintTo(const failure_case& c, std::ostream* out) { *out << c.label; }

std::vector<failure_case> failure_cases() {
    // Before each: A = $00, S = $FC, P = $24, $40 = $81, $01FD = $7F.
    return {
        {"modify keeps the new flags when the new byte's write fails", exec_asl_zp, 0x40, 1, 5, 0x00, 0xFC, 0x25},
        {"SLO keeps the new A and flags when the new byte's write fails", exec_slo_zp, 0x40, 1, 5, 0x02, 0xFC, 0x25},
        {"modify changes nothing when the old byte's write fails", exec_inc_zp, 0x40, 1, 4, 0x00, 0xFC, 0x24},
        {"pull keeps S incremented when its stack read fails", exec_pla, 0, 0, 4, 0x00, 0xFD, 0x24},
        {"PLP keeps S incremented and P when its stack read fails", exec_plp, 0, 0, 4, 0x00, 0xFD, 0x24},
        {"pull changes nothing when its dummy read fails", exec_pla, 0, 0, 3, 0x00, 0xFC, 0x24},
        {"push leaves S when its stack write fails", exec_pha, 0, 0, 3, 0x00, 0xFC, 0x24},
        {"load changes nothing when its data read fails", exec_lda_zp, 0x40, 1, 3, 0x00, 0xFC, 0x24},
    };
}

class failed_cycle : public exec_fixture, public ::testing::WithParamInterface<failure_case> {};

TEST_P(failed_cycle, stops_at_once_leaving_what_was_done) {
    const failure_case& c = GetParam();
    m->cpu.a = 0x00;
    m->cpu.s = 0xFC;
    m->ram[0x40] = 0x81;
    m->ram[0x01FD] = 0x7F;
    const translated_instruction ti = fallthrough_record(PC, c.operand, c.length);
    fail_cycle(c.failing_cycle);
    EXPECT_EQ(run(c.exec, ti), 1);
    EXPECT_EQ(m->bus_log_count, uint64_t(c.failing_cycle));
    // fail_cycle's injected failure shows up as the mapper trap for an unknown R6, code 4.
    expect_trap(4, "MMC3 R6 is unknown for mode-0 $8000-$9FFF mapping");
    EXPECT_EQ(m->cpu.a, c.a_out);
    EXPECT_EQ(m->cpu.s, c.s_out);
    EXPECT_EQ(m->cpu.p, c.p_out);
    // Whichever cycle fails, pc stays on the instruction.
    EXPECT_EQ(m->cpu.pc, PC);
}

INSTANTIATE_TEST_SUITE_P(cycles, failed_cycle, ::testing::ValuesIn(failure_cases()), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST_F(data_path, pending_trap_means_no_cycle) {
    // Trap code 7 is pending, so LDA immediate must not even fetch its opcode.
    m->trap.code = 7;
    EXPECT_EQ(run(exec_lda_imm, fallthrough_record(PC, 1, 1)), 1);
    EXPECT_EQ(m->bus_log_count, 0u);
}

}  // namespace
