/*
 * Gates each translated instruction's run. check_static_identity confirms that cpu.pc and the PRG
 * bank mapped there match the record, then performs the opcode read; fetch_absolute_operand adds
 * the two operand-byte reads. follow_edge accepts a run-time successor only when a resolved edge
 * of the requested kind names it in the mapped bank. scan_edges makes the one pass over the edges
 * and reports what it found, and follow_edge turns a miss into an unresolved-boundary trap or an
 * identity trap. Refusals come back as false or 1; an accepted successor is written to cpu.pc and
 * 1 is not returned.
 */
#include "control_flow.h"

#include "bus.h"
#include "machine.h"
#include "mmc3.h"
#include "trap.h"

// Uses trap code 3 and tag kTagDispatch, with the instruction's bank and its pc as both addresses.
// Returning 1 lets callers pass this result straight back as the stop value.
uint8_t raise_identity_trap(core_machine* m, const translated_instruction* ti, const char* message) {
    raise_trap(m, 3, uint8_t(ti->bank), ti->pc, ti->pc, kTagDispatch, message);
    return 1;
}

bool check_static_identity(core_machine* m, const translated_instruction* ti) {
    // A null machine, or a trap already pending, refuses here without raising a second trap.
    if (!m || trap_pending(m)) return false;
    if (m->cpu.pc != ti->pc) {
        raise_identity_trap(m, ti, "specialized helper invoked when runtime PC does not equal its static identity PC");
        return false;
    }
    uint8_t bank;
    // If the bank cannot be resolved, the check refuses here and raises no identity trap of its
    // own.
    if (!resolve_prg_bank(m, ti->pc, &bank)) return false;
    if (bank != uint8_t(ti->bank)) {
        raise_identity_trap(m, ti, "active MMC3 mapping does not expose the generated instruction's physical PRG bank");
        return false;
    }
    uint8_t discard;
    // The opcode byte is read only for its bus cycle, so the result is whether that read
    // succeeded.
    return bus_read(m, ti->pc, "CODE_OPCODE_CYCLE_STATIC_IDENTITY", &discard);
}

bool fetch_absolute_operand(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    return check_static_identity(m, ti) &&
           bus_read(m, uint16_t(ti->pc + 1), "CODE_OPERAND_LOW_FETCH", &discard) &&
           bus_read(m, uint16_t(ti->pc + 2), "CODE_OPERAND_HIGH_FETCH", &discard);
}

// This is a linear search: when two edges share the kind, the earlier one wins whatever its mode.
const control_flow_edge* find_edge(const translated_instruction* ti, flow_kind kind) {
    for (uint64_t i = 0; i < ti->edge_count; ++i) {
        if (ti->edges[i].kind == kind) return &ti->edges[i];
    }
    return nullptr;
}

edge_scan scan_edges(core_machine* m, const translated_instruction* ti, bool any_kind, flow_kind kind,
                     uint16_t target) {
    edge_scan scan{};
    // The bank mapped at the target is looked up at most once per scan and reused for each later
    // edge that names the target. Example: edges to $C010 with banks 5 then 6 while bank 6 is
    // mapped. The first edge resolves 6 and is passed over, and the second matches the cached 6
    // and is taken.
    bool bank_resolved = false;
    uint8_t mapped_bank = 0;
    for (uint64_t i = 0; i < ti->edge_count; ++i) {
        const control_flow_edge& e = ti->edges[i];
        if (!any_kind && e.kind != kind) continue;
        scan.kind_seen = true;
        if (e.mode == edge_unresolved) {
            // Only the first unresolved edge is remembered, and the loop continues so that a later
            // resolved edge can still accept the target.
            if (!scan.unresolved) scan.unresolved = &e;
            continue;
        }
        if (e.mode != edge_resolved || e.target_pc != target) continue;
        scan.target_seen = true;
        if (!bank_resolved && e.target_bank >= 0 && target >= 0x8000) {
            if (!resolve_prg_bank(m, target, &mapped_bank)) {
                scan.stopped = true;
                return scan;
            }
            bank_resolved = true;
        }
        // An edge with no bank, or a target below $8000, is accepted on the address alone.
        if (e.target_bank < 0 || target < 0x8000 || mapped_bank == e.target_bank) {
            m->cpu.pc = target;
            scan.taken = true;
            return scan;
        }
    }
    return scan;
}

uint8_t follow_edge(core_machine* m, const translated_instruction* ti, flow_kind kind, uint16_t target) {
    const edge_scan scan = scan_edges(m, ti, false, kind, target);
    if (scan.taken) return 0;
    if (scan.stopped) return 1;
    const control_flow_edge* unresolved = scan.unresolved;
    const bool kind_seen = scan.kind_seen;
    const bool target_seen = scan.target_seen;
    // An unresolved edge of the kind outranks the identity traps, and its detail text goes to the
    // boundary trap.
    if (unresolved) {
        raise_unresolved_boundary(m, unresolved->detail, uint8_t(ti->bank), ti->pc);
        return 1;
    }
    // The remaining order runs from no edge of the kind, to the target named only in an unmapped
    // bank, to a target that no resolved edge names.
    if (!kind_seen) return raise_identity_trap(m, ti, "required generated control-flow edge is absent");
    if (target_seen)
        return raise_identity_trap(
            m, ti, "runtime mapper state does not match any generated physical-bank alternative for the resolved edge");
    return raise_identity_trap(m, ti, "runtime-selected target disagrees with every generated resolved edge");
}
