// The contract every executor shares: nothing happens without a machine or
// with a trap pending.
#include "core/cpu/exec_test_support.h"

namespace {

const instruction_executor kAllExecutors[] = {
    exec_brk, exec_jam, exec_ora_zp, exec_asl_zp, exec_slo_zp, exec_php, exec_ora_imm, exec_asl_acc, exec_ora_abs, exec_bpl_rel, exec_ora_ind_y, exec_ora_zp_x, exec_clc, exec_ora_abs_y, exec_ora_abs_x, exec_asl_abs_x, exec_jsr_abs, exec_bit_zp, exec_and_zp, exec_rol_zp, exec_plp, exec_and_imm, exec_rol_acc, exec_anc_imm, exec_bit_abs, exec_and_abs, exec_bmi_rel, exec_and_zp_x, exec_rol_zp_x, exec_sec, exec_and_abs_x, exec_rol_abs_x, exec_rti, exec_eor_zp, exec_lsr_zp, exec_pha, exec_eor_imm, exec_lsr_acc, exec_jmp_abs, exec_lsr_abs, exec_eor_ind_y, exec_cli, exec_eor_abs_x, exec_lsr_abs_x, exec_rts, exec_adc_zp, exec_ror_zp, exec_pla, exec_adc_imm, exec_ror_acc, exec_jmp_ind, exec_adc_abs, exec_ror_abs, exec_adc_ind_y, exec_ror_zp_x, exec_sei, exec_adc_abs_y, exec_adc_abs_x, exec_sty_zp, exec_sta_zp, exec_stx_zp, exec_dey, exec_txa, exec_sty_abs, exec_sta_abs, exec_stx_abs, exec_bcc_rel, exec_sta_ind_y, exec_sty_zp_x, exec_sta_zp_x, exec_stx_zp_y, exec_tya, exec_sta_abs_y, exec_txs, exec_sta_abs_x, exec_ldy_imm, exec_ldx_imm, exec_ldy_zp, exec_lda_zp, exec_ldx_zp, exec_tay, exec_lda_imm, exec_tax, exec_ldy_abs, exec_lda_abs, exec_ldx_abs, exec_bcs_rel, exec_lda_ind_y, exec_ldy_zp_x, exec_lda_zp_x, exec_ldx_zp_y, exec_lda_abs_y, exec_tsx, exec_ldy_abs_x, exec_lda_abs_x, exec_ldx_abs_y, exec_cpy_imm, exec_cpy_zp, exec_cmp_zp, exec_dec_zp, exec_iny, exec_cmp_imm, exec_dex, exec_cpy_abs, exec_cmp_abs, exec_dec_abs, exec_bne_rel, exec_cmp_ind_y, exec_dec_zp_x, exec_cld, exec_cmp_abs_y, exec_cmp_abs_x, exec_dec_abs_x, exec_cpx_imm, exec_cpx_zp, exec_sbc_zp, exec_inc_zp, exec_inx, exec_sbc_imm, exec_nop, exec_sbc_abs, exec_inc_abs, exec_beq_rel, exec_sbc_ind_y, exec_sbc_abs_y, exec_sbc_abs_x, exec_inc_abs_x};

using executor_contract = exec_fixture;

TEST_F(executor_contract, all_127_refuse_a_null_machine) {
    EXPECT_EQ(std::size(kAllExecutors), 127u);
    const translated_instruction ti = fallthrough_record(0xE000, 0x10, 1);
    for (instruction_executor exec : kAllExecutors) EXPECT_EQ(exec(nullptr, &ti), 1);
}

TEST_F(executor_contract, all_127_do_nothing_with_a_trap_pending) {
    const translated_instruction ti = fallthrough_record(0xE000, 0x10, 1);
    m->trap.code = 11;
    for (instruction_executor exec : kAllExecutors) {
        m->cpu = cpu_block{0x12, 0x34, 0x56, 0xFD, 0x24, 0xE000, false, false};
        EXPECT_EQ(run(exec, ti), 1);
        EXPECT_EQ(m->bus_log_count, 0u);
        EXPECT_EQ(m->cpu.a, 0x12);
        EXPECT_EQ(m->cpu.s, 0xFD);
        EXPECT_EQ(m->cpu.p, 0x24);
        EXPECT_EQ(m->cpu.pc, 0xE000);
    }
}

}  // namespace
