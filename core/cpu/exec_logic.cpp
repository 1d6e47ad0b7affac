// ORA, AND and EOR.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Only index registers are needed here, since every operation in this file reads and writes A
// directly.
constexpr cpu_register X = &cpu_block::x;
constexpr cpu_register Y = &cpu_block::y;

// ORA, AND and EOR combine the byte into A and take N and Z from the new A, not from the operand.
// C and V lie outside the mask and keep their values. A 0x0F with 0xF0 gives 0xFF, which sets N.
void ora(core_machine* m, uint8_t v) {
    m->cpu.a |= v;
    set_nz(m, m->cpu.a);
}

// The trailing underscore is needed because "and" is a reserved alternative token in C++.
void and_(core_machine* m, uint8_t v) {
    m->cpu.a &= v;
    set_nz(m, m->cpu.a);
}

// Equal operands cancel: A 0x5A with 0x5A gives 0x00 and sets Z.
void eor(core_machine* m, uint8_t v) {
    m->cpu.a ^= v;
    set_nz(m, m->cpu.a);
}

}  // namespace

uint8_t exec_ora_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<ora>(m, ti); }
uint8_t exec_ora_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<ora>(m, ti); }
uint8_t exec_ora_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_indexed_read<ora, X>(m, ti); }
uint8_t exec_ora_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<ora>(m, ti); }
uint8_t exec_ora_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_indexed_read<ora, X>(m, ti); }
uint8_t exec_ora_abs_y(core_machine* m, const translated_instruction* ti) { return absolute_indexed_read<ora, Y>(m, ti); }
// The indirect-indexed form takes no index argument, because the shared read always adds Y.
uint8_t exec_ora_ind_y(core_machine* m, const translated_instruction* ti) { return indirect_indexed_read<ora>(m, ti); }

uint8_t exec_and_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<and_>(m, ti); }
uint8_t exec_and_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<and_>(m, ti); }
uint8_t exec_and_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_indexed_read<and_, X>(m, ti); }
uint8_t exec_and_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<and_>(m, ti); }
// The absolute indexed read costs one extra bus read, and only when the indexed address leaves the
// base's page.
uint8_t exec_and_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_indexed_read<and_, X>(m, ti); }

uint8_t exec_eor_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<eor>(m, ti); }
uint8_t exec_eor_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<eor>(m, ti); }
uint8_t exec_eor_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_indexed_read<eor, X>(m, ti); }
uint8_t exec_eor_ind_y(core_machine* m, const translated_instruction* ti) { return indirect_indexed_read<eor>(m, ti); }
