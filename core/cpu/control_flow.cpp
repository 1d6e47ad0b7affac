/*
 * Holds the out-of-line side of the control-flow gate: the traps, plus the full edge scan behind
 * the inline quick forms. identity_refused works out why the identity check failed and raises the
 * matching trap. scan_pass walks an instruction's edges once, resolving the mapped bank at most
 * once, and on acceptance writes cpu.pc. scan_edges picks the pass with or without kind filtering,
 * and follow_edge_scan maps a miss to an unresolved-boundary trap or an identity trap.
 */
#include "cpu/control_flow.h"

#include "bus/bus.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "trap.h"

uint8_t raise_identity_trap(core_machine* m, const translated_instruction* ti, const char* message) {
    // The result is kExecStop, so callers can return it directly.
    raise_trap(m, kTrapStaticIdentityMismatch, uint8_t(ti->bank), ti->pc, ti->pc, kTagDispatch, message);
    return kExecStop;
}

// If pc matches and bank resolution succeeds, this raises the bank trap without comparing banks.
// It must therefore run only after the quick check has already refused.
bool identity_refused(core_machine* m, const translated_instruction* ti) {
    if (m->cpu.pc != ti->pc) {
        raise_identity_trap(m, ti, "specialized helper invoked when runtime PC does not equal its static identity PC");
        return false;
    }
    uint8_t bank;
    // A failed resolution returns false here without an identity trap.
    if (!resolve_prg_bank(m, ti->pc, &bank)) return false;
    raise_identity_trap(m, ti, "active MMC3 mapping does not expose the generated instruction's physical PRG bank");
    return false;
}

// The edge's mode is not examined, so an unresolved edge can be returned.
const control_flow_edge* find_edge(const translated_instruction* ti, flow_kind kind) {
    for (uint64_t i = 0; i < ti->edge_count; ++i) {
        if (ti->edges[i].kind == kind) return &ti->edges[i];
    }
    return nullptr;
}

namespace {

// The one pass over the edges: of `kind` only, or of every kind for the
// indirect jump.
template <bool AnyKind>
inline edge_scan scan_pass(core_machine* m, const translated_instruction* ti, flow_kind kind, uint16_t target) {
    // These locals become the edge_scan fields only when no edge is taken. The stopped and taken
    // returns leave every other field at its default.
    const control_flow_edge* unresolved = nullptr;
    bool kind_seen = false;
    bool target_seen = false;
    bool bank_resolved = false;
    uint8_t mapped_bank = 0;
    const control_flow_edge* const end = ti->edges + ti->edge_count;
    for (const control_flow_edge* e = ti->edges; e != end; ++e) {
        // With AnyKind the kind test drops out at compile time, so every edge counts toward
        // kind_seen.
        if (!AnyKind && e->kind != kind) continue;
        kind_seen = true;
        if (e->mode == edge_unresolved) {
            // Only the first unresolved edge is kept, and scanning continues in case a resolved
            // edge accepts the target.
            if (!unresolved) unresolved = e;
            continue;
        }
        if (e->mode != edge_resolved || e->target_pc != target) continue;
        target_seen = true;
        // Only an edge that names a bank for a target at $8000 or above needs the mapping. Others
        // are taken on the address alone.
        if (e->target_bank >= 0 && target >= 0x8000) {
            if (!bank_resolved) {
                // A failed resolution stops the scan at once. Callers see only stopped, not what
                // the earlier edges showed.
                if (!resolve_prg_bank(m, target, &mapped_bank)) return {.stopped = true};
                bank_resolved = true;
            }
            // A bank mismatch moves on to the next edge, which reuses the same mapped_bank.
            // Example: banks 5 then 6 with 6 mapped means the second edge is taken.
            if (mapped_bank != e->target_bank) continue;
        }
        m->cpu.pc = target;
        return {.taken = true};
    }
    return {.unresolved = unresolved, .kind_seen = kind_seen, .target_seen = target_seen};
}

}  // namespace

edge_scan scan_edges(core_machine* m, const translated_instruction* ti, bool any_kind, flow_kind kind,
                     uint16_t target) {
    // The runtime flag selects one of two compiled passes, so the loop never tests any_kind.
    return any_kind ? scan_pass<true>(m, ti, kind, target) : scan_pass<false>(m, ti, kind, target);
}

uint8_t follow_edge_scan(core_machine* m, const translated_instruction* ti, flow_kind kind, uint16_t target) {
    // This calls the filtered pass directly and gives the same result as scan_edges with any_kind
    // false.
    const edge_scan found = scan_pass<false>(m, ti, kind, target);
    if (found.taken) return kExecDone;
    if (found.stopped) return kExecStop;
    // After a miss the verdicts run in order: unresolved edge, no edge of the kind, the target in
    // the wrong bank, then no edge naming the target.
    if (found.unresolved) {
        raise_unresolved_boundary(m, found.unresolved->detail, uint8_t(ti->bank), ti->pc);
        return kExecStop;
    }
    if (!found.kind_seen) return raise_identity_trap(m, ti, "required generated control-flow edge is absent");
    if (found.target_seen)
        return raise_identity_trap(
            m, ti, "runtime mapper state does not match any generated physical-bank alternative for the resolved edge");
    return raise_identity_trap(m, ti, "runtime-selected target disagrees with every generated resolved edge");
}
