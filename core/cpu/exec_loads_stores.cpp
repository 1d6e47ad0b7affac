// LDA, LDX, LDY and STA, STX, STY.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Pointers to cpu_block's byte members. Being constexpr lets them serve as template arguments that
// pick the register at compile time.
constexpr cpu_register A = &cpu_block::a;
constexpr cpu_register X = &cpu_block::x;
constexpr cpu_register Y = &cpu_block::y;

// LDA, LDX and LDY all use this. It stores the byte in R, sets N from bit 7 and sets Z if the byte
// is zero; other flags keep their values. 0x80 gives N set and Z clear, and 0x00 gives Z set and N
// clear.
template <cpu_register R>
void load(core_machine* m, uint8_t v) {
    m->cpu.*R = v;
    set_nz(m, v);
}

// The indexed stores always read the uncorrected address first.
uint8_t exec_sta_abs_indexed(core_machine* m, const translated_instruction* ti, cpu_register index) {
    if (!fetch_absolute_operand(m, ti)) return kExecStop;
    // With base 0x12F0 and index 0x20, effective is 0x1310 and uncorrected is 0x1210. Without a
    // page cross the two are equal, so the dummy read hits the byte about to be written.
    const indexed_address a = index_address(ti->operand, m->cpu.*index);
    uint8_t discard;
    // The short-circuit keeps the order: if the dummy read fails, the write never happens. Either
    // failure returns kExecStop.
    if (!bus_read(m, a.uncorrected, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS", &discard) ||
        !bus_write(m, a.effective, m->cpu.a, "DATA_WRITE_EFFECTIVE"))
        return kExecStop;
    return fall_through(m, ti);
}

}  // namespace

uint8_t exec_lda_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<load<A>>(m, ti); }
uint8_t exec_lda_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<load<A>>(m, ti); }
uint8_t exec_lda_zp_x(core_machine* m, const translated_instruction* ti) {
    // The index wraps within page zero: base 0xF0 with X 0x20 reads 0x0010.
    return zero_page_indexed_read<load<A>, X>(m, ti);
}
uint8_t exec_lda_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<load<A>>(m, ti); }
uint8_t exec_lda_abs_x(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<load<A>, X>(m, ti);
}
uint8_t exec_lda_abs_y(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<load<A>, Y>(m, ti);
}
// There is no index argument because the indirect-indexed read always adds Y to the pointer it
// takes from page zero.
uint8_t exec_lda_ind_y(core_machine* m, const translated_instruction* ti) {
    return indirect_indexed_read<load<A>>(m, ti);
}

uint8_t exec_ldx_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<load<X>>(m, ti); }
uint8_t exec_ldx_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<load<X>>(m, ti); }
// LDX indexes by Y, since X is the register being loaded.
uint8_t exec_ldx_zp_y(core_machine* m, const translated_instruction* ti) {
    return zero_page_indexed_read<load<X>, Y>(m, ti);
}
uint8_t exec_ldx_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<load<X>>(m, ti); }
uint8_t exec_ldx_abs_y(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<load<X>, Y>(m, ti);
}

uint8_t exec_ldy_imm(core_machine* m, const translated_instruction* ti) { return immediate_read<load<Y>>(m, ti); }
uint8_t exec_ldy_zp(core_machine* m, const translated_instruction* ti) { return zero_page_read<load<Y>>(m, ti); }
uint8_t exec_ldy_zp_x(core_machine* m, const translated_instruction* ti) {
    return zero_page_indexed_read<load<Y>, X>(m, ti);
}
uint8_t exec_ldy_abs(core_machine* m, const translated_instruction* ti) { return absolute_read<load<Y>>(m, ti); }
uint8_t exec_ldy_abs_x(core_machine* m, const translated_instruction* ti) {
    return absolute_indexed_read<load<Y>, X>(m, ti);
}

// Stores write the register's current value and leave P alone, unlike the loads above.
uint8_t exec_sta_zp(core_machine* m, const translated_instruction* ti) { return zero_page_store<A>(m, ti); }
uint8_t exec_sta_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_indexed_store<A, X>(m, ti); }
uint8_t exec_sta_abs(core_machine* m, const translated_instruction* ti) { return absolute_store<A>(m, ti); }
uint8_t exec_sta_abs_x(core_machine* m, const translated_instruction* ti) {
    return exec_sta_abs_indexed(m, ti, X);
}
uint8_t exec_sta_abs_y(core_machine* m, const translated_instruction* ti) {
    return exec_sta_abs_indexed(m, ti, Y);
}
// The cycle order matches the absolute indexed store, but the base comes from a two-byte pointer
// in page zero. Operand 0xFF takes its low byte from 0x00FF and its high byte from 0x0000.
uint8_t exec_sta_ind_y(core_machine* m, const translated_instruction* ti) {
    uint16_t pointer;
    if (!indirect_pointer(m, ti, &pointer)) return kExecStop;
    const indexed_address a = index_address(pointer, m->cpu.y);
    uint8_t discard;
    // The uncorrected address is read even when no page is crossed, before A goes to the effective
    // address.
    if (!bus_read(m, a.uncorrected, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS", &discard) ||
        !bus_write(m, a.effective, m->cpu.a, "DATA_WRITE_EFFECTIVE"))
        return kExecStop;
    return fall_through(m, ti);
}

uint8_t exec_stx_zp(core_machine* m, const translated_instruction* ti) { return zero_page_store<X>(m, ti); }
// STX zero page indexes by Y. With base 0xF8 and Y 0x10 the byte goes to 0x0008.
uint8_t exec_stx_zp_y(core_machine* m, const translated_instruction* ti) { return zero_page_indexed_store<X, Y>(m, ti); }
uint8_t exec_stx_abs(core_machine* m, const translated_instruction* ti) { return absolute_store<X>(m, ti); }

uint8_t exec_sty_zp(core_machine* m, const translated_instruction* ti) { return zero_page_store<Y>(m, ti); }
uint8_t exec_sty_zp_x(core_machine* m, const translated_instruction* ti) { return zero_page_indexed_store<Y, X>(m, ti); }
uint8_t exec_sty_abs(core_machine* m, const translated_instruction* ti) { return absolute_store<Y>(m, ti); }
