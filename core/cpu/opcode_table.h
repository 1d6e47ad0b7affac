// The opcodes that have an executor: the executor's name, for the generator
// that emits the dispatch, and the operand byte count of the opcode's
// addressing mode. Names only, no function addresses, so a build-time tool
// can include this header without linking the core.
#pragma once

#include <array>
#include <cstdint>

struct opcode_entry {
    const char* executor;  // nullptr: the opcode has no executor
    uint8_t operand_length;
};

constexpr std::array<opcode_entry, 256> make_opcode_table() {
    std::array<opcode_entry, 256> t{};
    t[0x00] = {"exec_brk", 0};
    t[0x02] = {"exec_jam", 0};
    t[0x05] = {"exec_ora_zp", 1};
    t[0x06] = {"exec_asl_zp", 1};
    t[0x07] = {"exec_slo_zp", 1};
    t[0x08] = {"exec_php", 0};
    t[0x09] = {"exec_ora_imm", 1};
    t[0x0A] = {"exec_asl_acc", 0};
    t[0x0D] = {"exec_ora_abs", 2};
    t[0x10] = {"exec_bpl_rel", 1};
    t[0x11] = {"exec_ora_ind_y", 1};
    t[0x15] = {"exec_ora_zp_x", 1};
    t[0x18] = {"exec_clc", 0};
    t[0x19] = {"exec_ora_abs_y", 2};
    t[0x1D] = {"exec_ora_abs_x", 2};
    t[0x1E] = {"exec_asl_abs_x", 2};
    t[0x20] = {"exec_jsr_abs", 2};
    t[0x24] = {"exec_bit_zp", 1};
    t[0x25] = {"exec_and_zp", 1};
    t[0x26] = {"exec_rol_zp", 1};
    t[0x28] = {"exec_plp", 0};
    t[0x29] = {"exec_and_imm", 1};
    t[0x2A] = {"exec_rol_acc", 0};
    t[0x2B] = {"exec_anc_imm", 1};
    t[0x2C] = {"exec_bit_abs", 2};
    t[0x2D] = {"exec_and_abs", 2};
    t[0x30] = {"exec_bmi_rel", 1};
    t[0x35] = {"exec_and_zp_x", 1};
    t[0x36] = {"exec_rol_zp_x", 1};
    t[0x38] = {"exec_sec", 0};
    t[0x3D] = {"exec_and_abs_x", 2};
    t[0x3E] = {"exec_rol_abs_x", 2};
    t[0x40] = {"exec_rti", 0};
    t[0x45] = {"exec_eor_zp", 1};
    t[0x46] = {"exec_lsr_zp", 1};
    t[0x48] = {"exec_pha", 0};
    t[0x49] = {"exec_eor_imm", 1};
    t[0x4A] = {"exec_lsr_acc", 0};
    t[0x4C] = {"exec_jmp_abs", 2};
    t[0x4E] = {"exec_lsr_abs", 2};
    t[0x51] = {"exec_eor_ind_y", 1};
    t[0x58] = {"exec_cli", 0};
    t[0x5D] = {"exec_eor_abs_x", 2};
    t[0x5E] = {"exec_lsr_abs_x", 2};
    t[0x60] = {"exec_rts", 0};
    t[0x65] = {"exec_adc_zp", 1};
    t[0x66] = {"exec_ror_zp", 1};
    t[0x68] = {"exec_pla", 0};
    t[0x69] = {"exec_adc_imm", 1};
    t[0x6A] = {"exec_ror_acc", 0};
    t[0x6C] = {"exec_jmp_ind", 2};
    t[0x6D] = {"exec_adc_abs", 2};
    t[0x6E] = {"exec_ror_abs", 2};
    t[0x71] = {"exec_adc_ind_y", 1};
    t[0x76] = {"exec_ror_zp_x", 1};
    t[0x78] = {"exec_sei", 0};
    t[0x79] = {"exec_adc_abs_y", 2};
    t[0x7D] = {"exec_adc_abs_x", 2};
    t[0x84] = {"exec_sty_zp", 1};
    t[0x85] = {"exec_sta_zp", 1};
    t[0x86] = {"exec_stx_zp", 1};
    t[0x88] = {"exec_dey", 0};
    t[0x8A] = {"exec_txa", 0};
    t[0x8C] = {"exec_sty_abs", 2};
    t[0x8D] = {"exec_sta_abs", 2};
    t[0x8E] = {"exec_stx_abs", 2};
    t[0x90] = {"exec_bcc_rel", 1};
    t[0x91] = {"exec_sta_ind_y", 1};
    t[0x94] = {"exec_sty_zp_x", 1};
    t[0x95] = {"exec_sta_zp_x", 1};
    t[0x96] = {"exec_stx_zp_y", 1};
    t[0x98] = {"exec_tya", 0};
    t[0x99] = {"exec_sta_abs_y", 2};
    t[0x9A] = {"exec_txs", 0};
    t[0x9D] = {"exec_sta_abs_x", 2};
    t[0xA0] = {"exec_ldy_imm", 1};
    t[0xA2] = {"exec_ldx_imm", 1};
    t[0xA4] = {"exec_ldy_zp", 1};
    t[0xA5] = {"exec_lda_zp", 1};
    t[0xA6] = {"exec_ldx_zp", 1};
    t[0xA8] = {"exec_tay", 0};
    t[0xA9] = {"exec_lda_imm", 1};
    t[0xAA] = {"exec_tax", 0};
    t[0xAC] = {"exec_ldy_abs", 2};
    t[0xAD] = {"exec_lda_abs", 2};
    t[0xAE] = {"exec_ldx_abs", 2};
    t[0xB0] = {"exec_bcs_rel", 1};
    t[0xB1] = {"exec_lda_ind_y", 1};
    t[0xB4] = {"exec_ldy_zp_x", 1};
    t[0xB5] = {"exec_lda_zp_x", 1};
    t[0xB6] = {"exec_ldx_zp_y", 1};
    t[0xB9] = {"exec_lda_abs_y", 2};
    t[0xBA] = {"exec_tsx", 0};
    t[0xBC] = {"exec_ldy_abs_x", 2};
    t[0xBD] = {"exec_lda_abs_x", 2};
    t[0xBE] = {"exec_ldx_abs_y", 2};
    t[0xC0] = {"exec_cpy_imm", 1};
    t[0xC4] = {"exec_cpy_zp", 1};
    t[0xC5] = {"exec_cmp_zp", 1};
    t[0xC6] = {"exec_dec_zp", 1};
    t[0xC8] = {"exec_iny", 0};
    t[0xC9] = {"exec_cmp_imm", 1};
    t[0xCA] = {"exec_dex", 0};
    t[0xCC] = {"exec_cpy_abs", 2};
    t[0xCD] = {"exec_cmp_abs", 2};
    t[0xCE] = {"exec_dec_abs", 2};
    t[0xD0] = {"exec_bne_rel", 1};
    t[0xD1] = {"exec_cmp_ind_y", 1};
    t[0xD6] = {"exec_dec_zp_x", 1};
    t[0xD8] = {"exec_cld", 0};
    t[0xD9] = {"exec_cmp_abs_y", 2};
    t[0xDD] = {"exec_cmp_abs_x", 2};
    t[0xDE] = {"exec_dec_abs_x", 2};
    t[0xE0] = {"exec_cpx_imm", 1};
    t[0xE4] = {"exec_cpx_zp", 1};
    t[0xE5] = {"exec_sbc_zp", 1};
    t[0xE6] = {"exec_inc_zp", 1};
    t[0xE8] = {"exec_inx", 0};
    t[0xE9] = {"exec_sbc_imm", 1};
    t[0xEA] = {"exec_nop", 0};
    t[0xED] = {"exec_sbc_abs", 2};
    t[0xEE] = {"exec_inc_abs", 2};
    t[0xF0] = {"exec_beq_rel", 1};
    t[0xF1] = {"exec_sbc_ind_y", 1};
    t[0xF9] = {"exec_sbc_abs_y", 2};
    t[0xFD] = {"exec_sbc_abs_x", 2};
    t[0xFE] = {"exec_inc_abs_x", 2};
    return t;
}

inline constexpr std::array<opcode_entry, 256> kOpcodeTable = make_opcode_table();
