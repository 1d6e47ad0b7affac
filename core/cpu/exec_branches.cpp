// The conditional branches. The record's operand is the absolute target.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Flag is a mask of P and TakenWhenSet the polarity. For example, BNE is kFlagZ with false, so it
// is taken while Z is clear.
template <uint8_t Flag, bool TakenWhenSet>
uint8_t branch(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    if (!check_static_identity(m, ti) ||
        !bus_read(m, uint16_t(ti->pc + 1), "CODE_BRANCH_OFFSET_FETCH", &discard))
        return kExecStop;
    // A branch is two bytes, so the fall-through address is pc + 2.
    const uint16_t next = uint16_t(ti->pc + 2);
    const bool taken = ((m->cpu.p & Flag) != 0) == TakenWhenSet;
    // A branch that is not taken does no further reads and must be accepted by a fall-through
    // edge.
    if (!taken) return follow_edge(m, ti, flow_conditional_branch_fallthrough, next);
    const uint16_t target = ti->operand;
    if (!bus_read(m, next, "BRANCH_TAKEN_DUMMY_READ_IF_TAKEN", &discard)) return kExecStop;
    // When crossing a page, the extra read uses the target's low byte under the old page. Example:
    // next $C0FE, target $C105 gives a read at $C005.
    if ((target ^ next) & 0xFF00) {
        const uint16_t uncorrected = uint16_t((next & 0xFF00) | (target & 0x00FF));
        if (!bus_read(m, uncorrected, "BRANCH_PAGE_CROSS_DUMMY_READ_IF_NEEDED", &discard)) return kExecStop;
    }
    // The taken target must be accepted by a branch-target edge, checked after the dummy reads.
    return follow_edge(m, ti, flow_conditional_branch_target, target);
}

}  // namespace

uint8_t exec_bpl_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagN, false>(m, ti); }
uint8_t exec_bmi_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagN, true>(m, ti); }
uint8_t exec_bcc_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagC, false>(m, ti); }
uint8_t exec_bcs_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagC, true>(m, ti); }
uint8_t exec_bne_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagZ, false>(m, ti); }
uint8_t exec_beq_rel(core_machine* m, const translated_instruction* ti) { return branch<kFlagZ, true>(m, ti); }
