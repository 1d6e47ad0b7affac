// Register and flag results of the arithmetic, logic, compare, BIT, shift,
// increment, transfer and flag executors.
#include "core/cpu/exec_test_support.h"

namespace {

// Every case's record starts at this address, and only the executor's register, flag and memory
// results are checked.
constexpr uint16_t PC = 0xE200;
// Zero-page cases find their operand byte here, and the test reads it back afterwards to check
// read-modify-write results.
constexpr uint8_t kZp = 0x30;

// Selects both the operand length handed to the record and what the record's operand carries.
enum operand_kind { implied_operand, immediate_operand, zero_page_operand };

// One table row: the inputs A, v and P, and the expected A, P and, for zero-page cases only,
// memory.
struct flag_case {
    const char* label;
    instruction_executor exec;
    operand_kind kind;
    uint8_t a;
    uint8_t v;  // immediate value or the byte at kZp; X for transfers
    uint8_t p;
    uint8_t a_out;
    uint8_t p_out;
    uint8_t memory_out;  // byte at kZp afterwards
};

// Lets gtest print a failing case by its label instead of dumping the raw struct bytes.
void PrintTo(const flag_case& c, std::ostream* out) { *out << c.label; }

// Worked row: "ADC signed overflow" adds 0x50 and 0x50 to get 0xA0, which sets N and V on top of
// 0x24, giving 0xE4. In "ADC carry out and zero", 0xFF plus 0x01 wraps to 0x00 with C and Z set,
// giving 0x27.
std::vector<flag_case> cases() {
    // Most rows keep bit 5 set in both P values. CLC from 0xFF expects 0xEE, so bit 4 comes out
    // clear as well as C.
    return {
        // ADC and SBC are binary even with D set.
        {"ADC binary with D set", exec_adc_imm, immediate_operand, 0x09, 0x01, 0x2C, 0x0A, 0x2C, 0},
        {"ADC signed overflow", exec_adc_imm, immediate_operand, 0x50, 0x50, 0x24, 0xA0, 0xE4, 0},
        {"ADC carry out and zero", exec_adc_zp, zero_page_operand, 0xFF, 0x01, 0x24, 0x00, 0x27, 0x01},
        {"ADC carry in", exec_adc_imm, immediate_operand, 0x10, 0x20, 0x25, 0x31, 0x24, 0},
        {"SBC overflow", exec_sbc_imm, immediate_operand, 0x50, 0xB0, 0x25, 0xA0, 0xE4, 0},
        {"SBC borrow without overflow", exec_sbc_imm, immediate_operand, 0x50, 0xF0, 0x25, 0x60, 0x24, 0},
        {"SBC borrow in", exec_sbc_zp, zero_page_operand, 0x05, 0x03, 0x24, 0x01, 0x25, 0x03},
        {"CMP equal", exec_cmp_imm, immediate_operand, 0x42, 0x42, 0xA4, 0x42, 0x27, 0},
        {"CMP less", exec_cmp_imm, immediate_operand, 0x10, 0x20, 0x25, 0x10, 0xA4, 0},
        {"BIT zero with N and V", exec_bit_zp, zero_page_operand, 0x00, 0xC0, 0x24, 0x00, 0xE6, 0xC0},
        {"BIT clears N and V", exec_bit_zp, zero_page_operand, 0x01, 0x01, 0xE6, 0x01, 0x24, 0x01},
        {"ORA", exec_ora_imm, immediate_operand, 0x0F, 0x80, 0x26, 0x8F, 0xA4, 0},
        {"AND to zero", exec_and_imm, immediate_operand, 0x0F, 0xF0, 0xA4, 0x00, 0x26, 0},
        {"EOR", exec_eor_zp, zero_page_operand, 0xFF, 0x0F, 0x24, 0xF0, 0xA4, 0x0F},
        {"ANC negative sets C", exec_anc_imm, immediate_operand, 0xFF, 0x80, 0x24, 0x80, 0xA5, 0},
        {"ANC zero clears C", exec_anc_imm, immediate_operand, 0xFF, 0x00, 0x25, 0x00, 0x26, 0},
        // C follows the result's bit 7, not the operand's nor the old A's.
        {"ANC with A $7F: C from the result, not the operand", exec_anc_imm, immediate_operand, 0x7F, 0x80, 0x25,
         0x00, 0x26, 0},
        {"ANC with operand $7F: C from the result, not A", exec_anc_imm, immediate_operand, 0x80, 0x7F, 0x25, 0x00,
         0x26, 0},
        {"ANC with A $C3: a negative result sets C", exec_anc_imm, immediate_operand, 0xC3, 0x81, 0x24, 0x81, 0xA5, 0},
        {"SLO takes N and Z from A", exec_slo_zp, zero_page_operand, 0x00, 0x81, 0x24, 0x02, 0x25, 0x02},
        {"ASL A", exec_asl_acc, implied_operand, 0x81, 0, 0x24, 0x02, 0x25, 0},
        {"LSR A clears N", exec_lsr_acc, implied_operand, 0x01, 0, 0xA4, 0x00, 0x27, 0},
        {"ROL A through carry", exec_rol_acc, implied_operand, 0x80, 0, 0x25, 0x01, 0x25, 0},
        {"ROR A through carry", exec_ror_acc, implied_operand, 0x01, 0, 0x25, 0x80, 0xA5, 0},
        {"ASL zp", exec_asl_zp, zero_page_operand, 0x00, 0x40, 0x25, 0x00, 0xA4, 0x80},
        {"LSR zp", exec_lsr_zp, zero_page_operand, 0x00, 0x03, 0x24, 0x00, 0x25, 0x01},
        {"ROL zp", exec_rol_zp, zero_page_operand, 0x00, 0x80, 0x24, 0x00, 0x27, 0x00},
        {"ROR zp", exec_ror_zp, zero_page_operand, 0x00, 0x02, 0x25, 0x00, 0xA4, 0x81},
        {"DEC zp to $FF keeps C", exec_dec_zp, zero_page_operand, 0x00, 0x00, 0x25, 0x00, 0xA5, 0xFF},
        {"INC zp to zero", exec_inc_zp, zero_page_operand, 0x00, 0xFF, 0x24, 0x00, 0x26, 0x00},
        {"CLC", exec_clc, implied_operand, 0, 0, 0xFF, 0, 0xEE, 0},
        {"SEC", exec_sec, implied_operand, 0, 0, 0x20, 0, 0x21, 0},
        {"CLI", exec_cli, implied_operand, 0, 0, 0x24, 0, 0x20, 0},
        {"SEI", exec_sei, implied_operand, 0, 0, 0x20, 0, 0x24, 0},
        {"CLD", exec_cld, implied_operand, 0, 0, 0x2C, 0, 0x24, 0},
        {"TXA", exec_txa, implied_operand, 0x11, 0x80, 0x26, 0x80, 0xA4, 0},
    };
}

class flag_result : public exec_fixture, public ::testing::WithParamInterface<flag_case> {};

TEST_P(flag_result, sets_registers_and_flags) {
    const flag_case& c = GetParam();
    m->cpu.a = c.a;
    // X is loaded from v for every case, but only TXA reads it.
    m->cpu.x = c.v;
    m->cpu.p = c.p;
    // Memory is seeded for every kind, so the byte is present whichever operand kind the executor
    // reads.
    m->ram[kZp] = c.v;
    // Implied instructions carry no operand byte. Immediate and zero-page instructions carry one.
    const uint8_t length = c.kind == implied_operand ? 0 : 1;
    // An immediate record carries the value itself, and a zero-page record carries the address
    // kZp. Implied records carry 0.
    const uint16_t operand = c.kind == immediate_operand ? c.v : c.kind == zero_page_operand ? kZp : 0;
    // ASSERT rather than EXPECT, so a run that does not return 0 skips the register checks.
    ASSERT_EQ(run(c.exec, fallthrough_record(PC, operand, length)), 0);
    EXPECT_EQ(m->cpu.a, c.a_out);
    EXPECT_EQ(m->cpu.p, c.p_out);
    // memory_out is 0 and unchecked in non-zero-page rows.
    if (c.kind == zero_page_operand) {
        EXPECT_EQ(m->ram[kZp], c.memory_out);
    }
}

INSTANTIATE_TEST_SUITE_P(operations, flag_result, ::testing::ValuesIn(cases()), [](const auto& info) {
    std::string name;
    // Characters gtest does not allow in test names become '_', so "ADC binary with D set" becomes
    // ADC_binary_with_D_set. The cast keeps std::isalnum away from negative char values.
    for (const char* p = info.param.label; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

using register_ops = exec_fixture;

// A is 0, so a compare that wrongly used A would give different flags than one using X or Y.
TEST_F(register_ops, compares_use_their_own_register) {
    m->cpu.a = 0x00;
    m->cpu.x = 0x30;
    m->cpu.y = 0x10;
    ASSERT_EQ(run(exec_cpx_imm, fallthrough_record(PC, 0x30, 1)), 0);
    // 0x83 keeps N, Z and C. CPX compares 0x30 with 0x30, which is equal, so Z and C are set and N
    // is clear.
    EXPECT_EQ(m->cpu.p & 0x83, 0x03);
    ASSERT_EQ(run(exec_cpy_imm, fallthrough_record(PC, 0x30, 1)), 0);
    // CPY computes 0x10 minus 0x30, which is 0xE0 with a borrow, so only N is set.
    EXPECT_EQ(m->cpu.p & 0x83, 0x80);
}

TEST_F(register_ops, increments_and_transfers_wrap_and_set_nz) {
    m->cpu.x = 0xFF;
    m->cpu.y = 0x00;
    ASSERT_EQ(run(exec_inx, fallthrough_record(PC, 0, 0)), 0);
    EXPECT_EQ(m->cpu.x, 0x00);
    // INX wraps 0xFF to 0x00, which gives Z, hence 0x26.
    EXPECT_EQ(m->cpu.p, 0x26);
    ASSERT_EQ(run(exec_dey, fallthrough_record(PC, 0, 0)), 0);
    EXPECT_EQ(m->cpu.y, 0xFF);
    // DEY wraps 0x00 to 0xFF, which gives N and clears Z, hence 0xA4.
    EXPECT_EQ(m->cpu.p, 0xA4);
    m->cpu.s = 0x00;
    // TSX copies S into X and sets N and Z from it, just as the increments do.
    ASSERT_EQ(run(exec_tsx, fallthrough_record(PC, 0, 0)), 0);
    EXPECT_EQ(m->cpu.x, 0x00);
    EXPECT_EQ(m->cpu.p, 0x26);
}

TEST_F(register_ops, pulled_decimal_flag_does_not_make_adc_decimal) {
    // The pull reads 0x01FE, one above the fixture's starting S.
    m->ram[0x01FE] = 0x08;
    ASSERT_EQ(run(exec_plp, fallthrough_record(PC, 0, 0)), 0);
    // The pulled 0x08 comes back with bit 5 also set, giving 0x28.
    EXPECT_EQ(m->cpu.p, 0x28);
    m->cpu.a = 0x19;
    ASSERT_EQ(run(exec_adc_imm, fallthrough_record(PC, 0x01, 1)), 0);
    // In binary, 0x19 plus 0x01 is 0x1A. A decimal add would have given 0x20.
    EXPECT_EQ(m->cpu.a, 0x1A);
}

}  // namespace
