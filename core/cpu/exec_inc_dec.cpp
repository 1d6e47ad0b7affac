// INC and DEC on memory; INX, INY, DEX, DEY.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// The cast wraps $FF to $00, which sets Z. The new value is returned to the modify template.
uint8_t increment(core_machine* m, uint8_t v) {
    const uint8_t result = uint8_t(v + 1);
    set_nz(m, result);
    return result;
}

// The cast wraps $00 to $FF. N and Z are set from the result, which is returned to the modify
// template.
uint8_t decrement(core_machine* m, uint8_t v) {
    const uint8_t result = uint8_t(v - 1);
    set_nz(m, result);
    return result;
}

// Delta is +1 or -1, and the uint8_t cast wraps it within a byte. Example: X=$FF with Delta +1
// gives $00.
template <uint8_t cpu_block::*R, int Delta>
void step_register(core_machine* m) {
    m->cpu.*R = uint8_t(m->cpu.*R + Delta);
    set_nz(m, m->cpu.*R);
}

}  // namespace

// The read-modify-write templates receive increment or decrement, which both set the flags and
// produce the value.
uint8_t exec_inc_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<increment>(m, ti); }
uint8_t exec_inc_abs(core_machine* m, const translated_instruction* ti) { return absolute_modify<increment>(m, ti); }
uint8_t exec_inc_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_x_modify<increment>(m, ti); }

uint8_t exec_dec_zp(core_machine* m, const translated_instruction* ti) { return zero_page_modify<decrement>(m, ti); }
// DEC has a zero-page ,X form here, while INC does not.
uint8_t exec_dec_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_x_modify<decrement>(m, ti); }
uint8_t exec_dec_abs(core_machine* m, const translated_instruction* ti) { return absolute_modify<decrement>(m, ti); }
uint8_t exec_dec_abs_x(core_machine* m, const translated_instruction* ti) { return absolute_x_modify<decrement>(m, ti); }

// The register steps are implied instructions, each choosing its register and direction through
// template arguments.
uint8_t exec_inx(core_machine* m, const translated_instruction* ti) {
    return implied_family<step_register<&cpu_block::x, 1>>(m, ti);
}
uint8_t exec_iny(core_machine* m, const translated_instruction* ti) {
    return implied_family<step_register<&cpu_block::y, 1>>(m, ti);
}
uint8_t exec_dex(core_machine* m, const translated_instruction* ti) {
    return implied_family<step_register<&cpu_block::x, -1>>(m, ti);
}
uint8_t exec_dey(core_machine* m, const translated_instruction* ti) {
    return implied_family<step_register<&cpu_block::y, -1>>(m, ti);
}
