// CMP, CPX, CPY and BIT: flags only.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Pointer-to-member constants select the register that compare_with reads when it runs.
constexpr cpu_register A = &cpu_block::a;
constexpr cpu_register X = &cpu_block::x;
constexpr cpu_register Y = &cpu_block::y;

// The register is read through the member pointer on each call, so the current A, X or Y is
// compared with the operand byte.
template <cpu_register R>
void compare_with(core_machine* m, uint8_t v) {
    compare(m, m->cpu.*R, v);
}

// N and V are copied from the operand's own bits at the flag positions, and Z is set when A AND
// operand is zero. Other flags stay untouched because the mask holds only N, V and Z. Example:
// A=$0F and operand $F0 share no bits, so Z is set.
void bit(core_machine* m, uint8_t v) {
    set_flags(m, kFlagN | kFlagV | kFlagZ,
              uint8_t((v & (kFlagN | kFlagV)) | ((m->cpu.a & v) == 0 ? kFlagZ : 0)));
}

}  // namespace

// Each compare executor passes compare_with for its register into the addressing-mode template
// matching its operand form.
uint8_t exec_cmp_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<compare_with<A>>(m, ti); }
uint8_t exec_cmp_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<compare_with<A>>(m, ti); }
uint8_t exec_cmp_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<compare_with<A>>(m, ti); }
uint8_t exec_cmp_abs_x(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<compare_with<A>, X>(m, ti);
}
uint8_t exec_cmp_abs_y(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<compare_with<A>, Y>(m, ti);
}
uint8_t exec_cmp_ind_y(core_machine* m, const translated_instruction* ti) {
    return indirect_indexed_read<compare_with<A>>(m, ti);
}

uint8_t exec_cpx_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<compare_with<X>>(m, ti); }
uint8_t exec_cpx_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<compare_with<X>>(m, ti); }

uint8_t exec_cpy_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<compare_with<Y>>(m, ti); }
uint8_t exec_cpy_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<compare_with<Y>>(m, ti); }
uint8_t exec_cpy_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<compare_with<Y>>(m, ti); }

// BIT shares the zero-page and absolute read templates; only the operation differs.
uint8_t exec_bit_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<bit>(m, ti); }
uint8_t exec_bit_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<bit>(m, ti); }
