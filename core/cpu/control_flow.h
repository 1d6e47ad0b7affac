// The control-flow gate: every executor proves its identity first and has
// its successor accepted by the instruction's edges last.
#pragma once

#include <cstdint>

#include "bus/bus.h"
#include "cartridge/mmc3.h"
#include "machine.h"
#include "translated.h"

// Every instruction runs the identity check and the edge scan, so their
// common outcomes are inline here; whatever raises a trap, and every case
// the quick form does not settle, runs the full form in control_flow.cpp.

// The identity check refused: raises the trap that says why; false.
bool identity_refused(core_machine* m, const translated_instruction* ti);

// Checks that cpu.pc and the bank mapped there are the instruction's own,
// then performs the opcode cycle. False: a trap is pending.
[[gnu::always_inline]] inline bool check_static_identity(core_machine* m, const translated_instruction* ti) {
    if (!m || trap_pending(m)) return false;
    uint8_t bank;
    if (m->cpu.pc != ti->pc || ti->pc < 0x8000 || !mapped_prg_bank(m->mmc3, ti->pc, &bank) ||
        bank != uint8_t(ti->bank)) [[unlikely]]
        return identity_refused(m, ti);
    uint8_t discard;
    return bus_read(m, ti->pc, "CODE_OPCODE_CYCLE_STATIC_IDENTITY", &discard);
}

// The identity cycle and the two operand-byte fetches of a three-byte
// instruction; the bytes are discarded.
[[gnu::always_inline]] inline bool fetch_absolute_operand(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    return check_static_identity(m, ti) &&
           bus_read(m, uint16_t(ti->pc + 1), "CODE_OPERAND_LOW_FETCH", &discard) &&
           bus_read(m, uint16_t(ti->pc + 2), "CODE_OPERAND_HIGH_FETCH", &discard);
}

// First edge of the kind in list order, whatever its mode; null for none.
const control_flow_edge* find_edge(const translated_instruction* ti, flow_kind kind);

// follow_edge in full: the scan, and the trap for a target it refuses.
uint8_t follow_edge_scan(core_machine* m, const translated_instruction* ti, flow_kind kind, uint16_t target);

// 0: the edges permit `target` as a successor of this kind under the
// current mapping and cpu.pc = target; 1: a trap is pending.
//
// The full scan takes the first resolved edge of the kind naming the target
// whose bank, if it names one at $8000 or above, is mapped there; before
// that edge it resolves nothing. So where that first edge's bank needs no
// resolving or is known to match, the edge is taken here; otherwise the
// full scan decides, from the same state.
[[gnu::always_inline]] inline uint8_t follow_edge(core_machine* m, const translated_instruction* ti, flow_kind kind,
                                                  uint16_t target) {
    const control_flow_edge* const end = ti->edges + ti->edge_count;
    for (const control_flow_edge* e = ti->edges; m && e != end; ++e) {
        if (e->kind != kind || e->mode != edge_resolved || e->target_pc != target) continue;
        uint8_t bank;
        if (e->target_bank >= 0 && target >= 0x8000 &&
            (!mapped_prg_bank(m->mmc3, target, &bank) || bank != e->target_bank)) [[unlikely]]
            break;
        m->cpu.pc = target;
        return kExecDone;
    }
    return follow_edge_scan(m, ti, kind, target);
}

// What a scan of an instruction's edges for a run-time target found.
struct edge_scan {
    bool taken = false;    // a resolved edge accepted the target: cpu.pc = target
    bool stopped = false;  // resolving the mapped bank trapped
    const control_flow_edge* unresolved = nullptr;  // first unresolved edge scanned
    bool kind_seen = false;                         // an edge of the asked kind exists
    bool target_seen = false;                       // a resolved edge names the target
};
// Scans the edges of `kind` (of every kind with any_kind) in list order for
// a resolved edge naming `target` whose bank, if it names one and the target
// is at $8000 or above, is mapped there. Shared by follow_edge and the
// indirect jump, which differ only in what they make of a miss.
edge_scan scan_edges(core_machine* m, const translated_instruction* ti, bool any_kind, flow_kind kind,
                     uint16_t target);

// Raises a code-3 trap naming the instruction; returns 1.
uint8_t raise_identity_trap(core_machine* m, const translated_instruction* ti, const char* message);

inline uint16_t sequential_successor(const translated_instruction* ti) {
    return uint16_t(ti->pc + ti->operand_length + 1);
}
