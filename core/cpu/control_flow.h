// The control-flow gate: every executor proves its identity first and has
// its successor accepted by the instruction's edges last.
#pragma once

#include <cstdint>

#include "translated.h"

struct core_machine;

// Checks that cpu.pc and the bank mapped there are the instruction's own,
// then performs the opcode cycle. False: a trap is pending.
bool check_static_identity(core_machine* m, const translated_instruction* ti);
// The identity cycle and the two operand-byte fetches of a three-byte
// instruction; the bytes are discarded.
bool fetch_absolute_operand(core_machine* m, const translated_instruction* ti);
// First edge of the kind in list order, whatever its mode; null for none.
const control_flow_edge* find_edge(const translated_instruction* ti, flow_kind kind);
// 0: the edges permit `target` as a successor of this kind under the
// current mapping and cpu.pc = target; 1: a trap is pending.
uint8_t follow_edge(core_machine* m, const translated_instruction* ti, flow_kind kind, uint16_t target);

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
