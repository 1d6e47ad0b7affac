// ASL, LSR, ROL and ROR on A and on memory.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// LSR A has no shared helper of its own.
void shift_accumulator_right(core_machine* m) { m->cpu.a = shift_right(m, m->cpu.a); }

}  // namespace

// Accumulator forms go through the implied family: the identity check and a discarded fetch at
// pc+1 come first, then the shift on A.
uint8_t exec_asl_acc(core_machine* m, const translated_instruction* ti) {
    return implied_family<shift_accumulator_left>(m, ti);
}
// LSR A uses the helper in this file's anonymous namespace; the other three accumulator helpers
// come from cpu/flags.h.
uint8_t exec_lsr_acc(core_machine* m, const translated_instruction* ti) {
    return implied_family<shift_accumulator_right>(m, ti);
}
uint8_t exec_rol_acc(core_machine* m, const translated_instruction* ti) {
    return implied_family<rotate_accumulator_left>(m, ti);
}
uint8_t exec_ror_acc(core_machine* m, const translated_instruction* ti) {
    return implied_family<rotate_accumulator_right>(m, ti);
}

// Memory forms read the byte, write it back unchanged, then write the shifted byte. The flags are
// set between the two writes.
uint8_t exec_asl_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<shift_left>(m, ti); }
// Absolute,X modifies always make a dummy read of the uncorrected address first. Base 0x03FF with
// X 0x01 reads 0x0300 before working on 0x0400.
uint8_t exec_asl_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_x_modify<shift_left>(m, ti); }

uint8_t exec_lsr_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<shift_right>(m, ti); }
uint8_t exec_lsr_abs(core_machine* m, const translated_instruction* ti) { return absolute_modify<shift_right>(m, ti); }
uint8_t exec_lsr_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_x_modify<shift_right>(m, ti); }

// Rotates shift the old carry in: ROL of 0x80 with C set gives 0x01 and leaves C set.
uint8_t exec_rol_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<rotate_left>(m, ti); }
uint8_t exec_rol_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_x_modify<rotate_left>(m, ti); }
uint8_t exec_rol_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_x_modify<rotate_left>(m, ti); }

// ROR of 0x01 with C clear gives 0x00 and sets both Z and C.
uint8_t exec_ror_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<rotate_right>(m, ti); }
uint8_t exec_ror_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_x_modify<rotate_right>(m, ti); }
uint8_t exec_ror_abs(core_machine* m, const translated_instruction* ti) { return absolute_modify<rotate_right>(m, ti); }
