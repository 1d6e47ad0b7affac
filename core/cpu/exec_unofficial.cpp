// The two unofficial data-path opcodes the program uses: SLO zp and ANC #imm.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// ASL the byte, then ORA it into A; N and Z follow A.
uint8_t shift_left_or(core_machine* m, uint8_t v) {
    const uint8_t shifted = uint8_t(v << 1);
    m->cpu.a |= shifted;
    set_nzc(m, m->cpu.a, v & 0x80);
    return shifted;
}

// AND, with C copied from the result's bit 7.
void and_carry(core_machine* m, uint8_t v) {
    m->cpu.a &= v;
    set_nzc(m, m->cpu.a, m->cpu.a & 0x80);
}

}  // namespace

uint8_t exec_slo_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<shift_left_or>(m, ti); }
uint8_t exec_anc_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<and_carry>(m, ti); }
