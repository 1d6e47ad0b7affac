// Every opcode that has an executor, once: its number, its executor and its
// addressing mode. The opcode table, the executor declarations and every
// list of executors are expanded from it, so an executor that is declared,
// tabled or listed is all three at once.
//
// KVX_OPCODES(X) calls X(opcode, executor, mode) for each opcode in opcode
// order; mode names an addressing_mode enumerator (cpu/opcode_table.h).
// Names only, no function addresses, so a build-time tool can expand it
// without linking the core.
#pragma once

// clang-format off
#define KVX_OPCODES(X) \
    X(0x00, exec_brk, implied) \
    X(0x02, exec_jam, implied) \
    X(0x05, exec_ora_zp, zero_page) \
    X(0x06, exec_asl_zp, zero_page) \
    X(0x07, exec_slo_zp, zero_page) \
    X(0x08, exec_php, implied) \
    X(0x09, exec_ora_imm, immediate) \
    X(0x0A, exec_asl_acc, accumulator) \
    X(0x0D, exec_ora_abs, absolute) \
    X(0x10, exec_bpl_rel, relative) \
    X(0x11, exec_ora_ind_y, indirect_y) \
    X(0x15, exec_ora_zp_x, zero_page_x) \
    X(0x18, exec_clc, implied) \
    X(0x19, exec_ora_abs_y, absolute_y) \
    X(0x1D, exec_ora_abs_x, absolute_x) \
    X(0x1E, exec_asl_abs_x, absolute_x) \
    X(0x20, exec_jsr_abs, absolute) \
    X(0x24, exec_bit_zp, zero_page) \
    X(0x25, exec_and_zp, zero_page) \
    X(0x26, exec_rol_zp, zero_page) \
    X(0x28, exec_plp, implied) \
    X(0x29, exec_and_imm, immediate) \
    X(0x2A, exec_rol_acc, accumulator) \
    X(0x2B, exec_anc_imm, immediate) \
    X(0x2C, exec_bit_abs, absolute) \
    X(0x2D, exec_and_abs, absolute) \
    X(0x30, exec_bmi_rel, relative) \
    X(0x35, exec_and_zp_x, zero_page_x) \
    X(0x36, exec_rol_zp_x, zero_page_x) \
    X(0x38, exec_sec, implied) \
    X(0x3D, exec_and_abs_x, absolute_x) \
    X(0x3E, exec_rol_abs_x, absolute_x) \
    X(0x40, exec_rti, implied) \
    X(0x45, exec_eor_zp, zero_page) \
    X(0x46, exec_lsr_zp, zero_page) \
    X(0x48, exec_pha, implied) \
    X(0x49, exec_eor_imm, immediate) \
    X(0x4A, exec_lsr_acc, accumulator) \
    X(0x4C, exec_jmp_abs, absolute) \
    X(0x4E, exec_lsr_abs, absolute) \
    X(0x51, exec_eor_ind_y, indirect_y) \
    X(0x58, exec_cli, implied) \
    X(0x5D, exec_eor_abs_x, absolute_x) \
    X(0x5E, exec_lsr_abs_x, absolute_x) \
    X(0x60, exec_rts, implied) \
    X(0x65, exec_adc_zp, zero_page) \
    X(0x66, exec_ror_zp, zero_page) \
    X(0x68, exec_pla, implied) \
    X(0x69, exec_adc_imm, immediate) \
    X(0x6A, exec_ror_acc, accumulator) \
    X(0x6C, exec_jmp_ind, indirect) \
    X(0x6D, exec_adc_abs, absolute) \
    X(0x6E, exec_ror_abs, absolute) \
    X(0x71, exec_adc_ind_y, indirect_y) \
    X(0x76, exec_ror_zp_x, zero_page_x) \
    X(0x78, exec_sei, implied) \
    X(0x79, exec_adc_abs_y, absolute_y) \
    X(0x7D, exec_adc_abs_x, absolute_x) \
    X(0x84, exec_sty_zp, zero_page) \
    X(0x85, exec_sta_zp, zero_page) \
    X(0x86, exec_stx_zp, zero_page) \
    X(0x88, exec_dey, implied) \
    X(0x8A, exec_txa, implied) \
    X(0x8C, exec_sty_abs, absolute) \
    X(0x8D, exec_sta_abs, absolute) \
    X(0x8E, exec_stx_abs, absolute) \
    X(0x90, exec_bcc_rel, relative) \
    X(0x91, exec_sta_ind_y, indirect_y) \
    X(0x94, exec_sty_zp_x, zero_page_x) \
    X(0x95, exec_sta_zp_x, zero_page_x) \
    X(0x96, exec_stx_zp_y, zero_page_y) \
    X(0x98, exec_tya, implied) \
    X(0x99, exec_sta_abs_y, absolute_y) \
    X(0x9A, exec_txs, implied) \
    X(0x9D, exec_sta_abs_x, absolute_x) \
    X(0xA0, exec_ldy_imm, immediate) \
    X(0xA2, exec_ldx_imm, immediate) \
    X(0xA4, exec_ldy_zp, zero_page) \
    X(0xA5, exec_lda_zp, zero_page) \
    X(0xA6, exec_ldx_zp, zero_page) \
    X(0xA8, exec_tay, implied) \
    X(0xA9, exec_lda_imm, immediate) \
    X(0xAA, exec_tax, implied) \
    X(0xAC, exec_ldy_abs, absolute) \
    X(0xAD, exec_lda_abs, absolute) \
    X(0xAE, exec_ldx_abs, absolute) \
    X(0xB0, exec_bcs_rel, relative) \
    X(0xB1, exec_lda_ind_y, indirect_y) \
    X(0xB4, exec_ldy_zp_x, zero_page_x) \
    X(0xB5, exec_lda_zp_x, zero_page_x) \
    X(0xB6, exec_ldx_zp_y, zero_page_y) \
    X(0xB9, exec_lda_abs_y, absolute_y) \
    X(0xBA, exec_tsx, implied) \
    X(0xBC, exec_ldy_abs_x, absolute_x) \
    X(0xBD, exec_lda_abs_x, absolute_x) \
    X(0xBE, exec_ldx_abs_y, absolute_y) \
    X(0xC0, exec_cpy_imm, immediate) \
    X(0xC4, exec_cpy_zp, zero_page) \
    X(0xC5, exec_cmp_zp, zero_page) \
    X(0xC6, exec_dec_zp, zero_page) \
    X(0xC8, exec_iny, implied) \
    X(0xC9, exec_cmp_imm, immediate) \
    X(0xCA, exec_dex, implied) \
    X(0xCC, exec_cpy_abs, absolute) \
    X(0xCD, exec_cmp_abs, absolute) \
    X(0xCE, exec_dec_abs, absolute) \
    X(0xD0, exec_bne_rel, relative) \
    X(0xD1, exec_cmp_ind_y, indirect_y) \
    X(0xD6, exec_dec_zp_x, zero_page_x) \
    X(0xD8, exec_cld, implied) \
    X(0xD9, exec_cmp_abs_y, absolute_y) \
    X(0xDD, exec_cmp_abs_x, absolute_x) \
    X(0xDE, exec_dec_abs_x, absolute_x) \
    X(0xE0, exec_cpx_imm, immediate) \
    X(0xE4, exec_cpx_zp, zero_page) \
    X(0xE5, exec_sbc_zp, zero_page) \
    X(0xE6, exec_inc_zp, zero_page) \
    X(0xE8, exec_inx, implied) \
    X(0xE9, exec_sbc_imm, immediate) \
    X(0xEA, exec_nop, implied) \
    X(0xED, exec_sbc_abs, absolute) \
    X(0xEE, exec_inc_abs, absolute) \
    X(0xF0, exec_beq_rel, relative) \
    X(0xF1, exec_sbc_ind_y, indirect_y) \
    X(0xF9, exec_sbc_abs_y, absolute_y) \
    X(0xFD, exec_sbc_abs_x, absolute_x) \
    X(0xFE, exec_inc_abs_x, absolute_x)
// clang-format on
