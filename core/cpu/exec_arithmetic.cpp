// ADC and SBC, always binary.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Pointer-to-member constants name the index register as a template argument, so one indexed-read
// template serves both the ,X and the ,Y forms.
constexpr cpu_register X = &cpu_block::x;
constexpr cpu_register Y = &cpu_block::y;

}  // namespace

// Each executor instantiates an addressing-mode template with the arithmetic operation as its
// template argument, and returns whatever that template returns.
uint8_t exec_adc_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<add_with_carry>(m, ti); }
uint8_t exec_adc_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<add_with_carry>(m, ti); }
uint8_t exec_adc_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<add_with_carry>(m, ti); }
uint8_t exec_adc_abs_x(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<add_with_carry, X>(m, ti);
}
uint8_t exec_adc_abs_y(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<add_with_carry, Y>(m, ti);
}
// The indirect form takes no register argument, unlike the absolute indexed forms, so its index is
// fixed inside the template.
uint8_t exec_adc_ind_y(core_machine* m, const translated_instruction* ti) {
    return indirect_indexed_read<add_with_carry>(m, ti);
}

// SBC reuses the same six addressing templates as ADC; only the operation passed in differs.
uint8_t exec_sbc_imm(core_machine* m, const translated_instruction* ti) {
    return immediate_read<subtract_with_borrow>(m, ti);
}
uint8_t exec_sbc_zp(core_machine* m, const translated_instruction* ti) {
    return zero_page_read<subtract_with_borrow>(m, ti);
}
uint8_t exec_sbc_abs(core_machine* m, const translated_instruction* ti) {
    return absolute_read<subtract_with_borrow>(m, ti);
}
uint8_t exec_sbc_abs_x(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<subtract_with_borrow, X>(m, ti);
}
uint8_t exec_sbc_abs_y(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<subtract_with_borrow, Y>(m, ti);
}
uint8_t exec_sbc_ind_y(core_machine* m, const translated_instruction* ti) {
    return indirect_indexed_read<subtract_with_borrow>(m, ti);
}
