/*
 * Fills the machine's one trap record and maps trap codes to the kinds the core interface reports.
 * raise_trap is the only writer of the code and location fields; the two named raisers fix only
 * its code, tag and message, and raise_unresolved_boundary adds a context text first.
 * trap_kind_of_code and core_trap_kind_name then turn a stored code into a kind and a kind into
 * its name.
 */
#include "trap.h"

#include "core_interface.h"
#include "machine.h"
#include "ppu/ppu.h"

bool raise_trap(core_machine* m, uint16_t code, uint8_t bank, uint16_t pc, uint16_t address,
                const char* tag, const char* message) {
    if (!m || trap_pending(m)) return true;
    // The picture unit stands still from here on; the dots it owes came first.
    ppu_settle(m);
    m->trap.code = code;
    m->trap.bank = bank;
    m->trap.pc = pc;
    m->trap.address = address;
    // A null tag or message becomes an empty text, so readers of the record never meet a null.
    m->trap.tag = tag ? tag : "";
    m->trap.message = message ? message : "";
    return true;
}

bool raise_dispatch_miss(core_machine* m, uint8_t bank, uint16_t pc) {
    return raise_trap(m, kTrapDispatchMiss, bank, pc, pc, kTagDispatch,
                      "no generated physical-bank/PC translation exists");
}

bool raise_unresolved_boundary(core_machine* m, const char* context, uint8_t bank, uint16_t pc) {
    if (!m || trap_pending(m)) return true;
    // Written only when no trap is pending, so an earlier trap keeps its own context.
    if (context) m->trap.context = context;
    return raise_trap(m, kTrapUnresolvedBoundary, bank, pc, pc, "V04/V10",
                      "selected control-flow edge remains deliberately unresolved");
}

uint32_t trap_kind_of_code(uint16_t code) {
    static_assert(kTrapDispatchMiss == CORE_TRAP_DISPATCH_MISS && kTrapUnknownMapperState == CORE_TRAP_UNKNOWN_MAPPER_STATE);
    if (code <= kTrapUnknownMapperState) return code;  // codes 0-4 are kinds of their own
    // E.g. code 11 passes none of the three tests and becomes CORE_TRAP_BUS_FAULT.
    if (code <= kTrapPrgDigestMismatch) return CORE_TRAP_BAD_ROM;
    if (code <= kTrapStackDispatchUnsupported) return CORE_TRAP_UNSUPPORTED_CPU_OPERATION;
    return CORE_TRAP_BUS_FAULT;
}

extern "C" const char* core_trap_kind_name(int kind) {
    static constexpr const char* kNames[] = {
        "none",    "dispatch_miss",             "unresolved_boundary", "static_identity_mismatch",
        "unknown_mapper_state", "bad_rom", "unsupported_cpu_operation", "bus_fault",
        "step_limit", "reentry"};
    static_assert(sizeof kNames / sizeof kNames[0] == CORE_TRAP_REENTRY + 1);
    if (kind < CORE_TRAP_NONE || kind > CORE_TRAP_REENTRY) return "unknown";
    return kNames[kind];
}
