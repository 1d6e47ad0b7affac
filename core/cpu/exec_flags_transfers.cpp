// The flag instructions, the register transfers and NOP.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Only the named flag is in the mask, so the rest of P is kept. SEC passes kFlagC as both mask and
// value, and CLC passes a value of 0.
template <uint8_t Flag, bool Set>
void assign_flag(core_machine* m) {
    set_flags(m, Flag, Set ? Flag : 0);
}

// Both registers are template arguments. N and Z follow the value copied, TSX included.
template <uint8_t cpu_block::*From, uint8_t cpu_block::*To>
void transfer(core_machine* m) {
    m->cpu.*To = m->cpu.*From;
    set_nz(m, m->cpu.*To);
}

// TXS alone leaves P as it is.
void transfer_x_to_s(core_machine* m) { m->cpu.s = m->cpu.x; }

// NOP still goes through implied_family, so it keeps the same identity check and cycles as other
// implied instructions.
void no_operation(core_machine*) {}

}  // namespace

// Every executor here hands its operation to implied_family as a template argument and returns
// that template's result.
uint8_t exec_clc(core_machine* m, const translated_instruction* ti) { return implied_family<assign_flag<kFlagC, false>>(m, ti); }
uint8_t exec_sec(core_machine* m, const translated_instruction* ti) { return implied_family<assign_flag<kFlagC, true>>(m, ti); }
uint8_t exec_cli(core_machine* m, const translated_instruction* ti) { return implied_family<assign_flag<kFlagI, false>>(m, ti); }
uint8_t exec_sei(core_machine* m, const translated_instruction* ti) { return implied_family<assign_flag<kFlagI, true>>(m, ti); }
uint8_t exec_cld(core_machine* m, const translated_instruction* ti) { return implied_family<assign_flag<kFlagD, false>>(m, ti); }

uint8_t exec_tax(core_machine* m, const translated_instruction* ti) {
    return implied_family<transfer<&cpu_block::a, &cpu_block::x>>(m, ti);
}
uint8_t exec_tay(core_machine* m, const translated_instruction* ti) {
    return implied_family<transfer<&cpu_block::a, &cpu_block::y>>(m, ti);
}
uint8_t exec_txa(core_machine* m, const translated_instruction* ti) {
    return implied_family<transfer<&cpu_block::x, &cpu_block::a>>(m, ti);
}
uint8_t exec_tya(core_machine* m, const translated_instruction* ti) {
    return implied_family<transfer<&cpu_block::y, &cpu_block::a>>(m, ti);
}
uint8_t exec_tsx(core_machine* m, const translated_instruction* ti) {
    return implied_family<transfer<&cpu_block::s, &cpu_block::x>>(m, ti);
}
// TXS uses its own function instead of transfer, so the N/Z update is skipped.
uint8_t exec_txs(core_machine* m, const translated_instruction* ti) { return implied_family<transfer_x_to_s>(m, ti); }
uint8_t exec_nop(core_machine* m, const translated_instruction* ti) { return implied_family<no_operation>(m, ti); }
