// JSR, RTS and JMP indirect: the successors that the stack or memory
// supply, with continuation annotations and the stack-dispatch list.
#include <cstring>
#include <string>
#include <utility>

#include "cpu/flags.h"
#include "cpu/exec_modes.h"
#include "cartridge/mmc3.h"
#include "trap.h"

namespace {

inline constexpr const char* kTagStackDispatch = "V04/V06";
inline constexpr const char* kTagStackStorage = "V09";

// This turns a null detail into an empty string before it is stored in a std::string.
const char* text_or_empty(const char* text) { return text ? text : ""; }

// Every field is reset, so the next arming starts from an empty list with no stale targets or
// guard text.
void disarm_stack_dispatch(core_machine* m) {
    stack_dispatch_list& list = m->stack_dispatch;
    list.active = false;
    std::memset(list.targets, 0, sizeof list.targets);
    list.target_count = 0;
    list.guard_text.clear();
}

uint8_t raise_unsupported_stack_dispatch(core_machine* m, const translated_instruction* ti, const char* tag, const char* message) {
    raise_trap(m, kTrapStackDispatchUnsupported, uint8_t(ti->bank), ti->pc, ti->pc, tag, message);
    return kExecStop;
}

// Passes the edge's detail text as the context of the boundary trap, and returns kExecStop.
uint8_t raise_unresolved(core_machine* m, const translated_instruction* ti, const char* context) {
    raise_unresolved_boundary(m, context, uint8_t(ti->bank), ti->pc);
    return kExecStop;
}

// The call into a stack-dispatch helper: arm the list with the call site's
// targets and its guard, then judge the helper edge.
uint8_t stack_dispatch_call(core_machine* m, const translated_instruction* ti, const control_flow_edge* helper) {
    stack_dispatch_list& list = m->stack_dispatch;
    // Only one list may be armed at a time, so a second dispatch call before the first is consumed
    // traps.
    if (list.active)
        return raise_unsupported_stack_dispatch(m, ti, kTagStackDispatch,
                            "nested stack-dispatch diagnostic guard is not proven by current construction graph");
    disarm_stack_dispatch(m);
    list.active = true;
    // Only resolved stack-dispatch-target edges are collected, in edge order. The capacity test
    // runs before each store, so one target beyond kStackDispatchCapacity traps instead of writing
    // out of range.
    for (uint64_t i = 0; i < ti->edge_count; ++i) {
        const control_flow_edge& e = ti->edges[i];
        if (e.kind != flow_stack_dispatch_target || e.mode != edge_resolved) continue;
        if (list.target_count == kStackDispatchCapacity)
            return raise_unsupported_stack_dispatch(m, ti, kTagStackStorage,
                                "stack-dispatch target domain exceeds bounded snapshot-safe storage");
        list.targets[list.target_count++] = e.target_pc;
    }
    // The guard text is set only when a guard edge exists; otherwise it stays empty from the
    // disarm.
    if (const control_flow_edge* guard = find_edge(ti, flow_stack_dispatch_selector_guard))
        list.guard_text = text_or_empty(guard->detail);

    // The list is armed before the helper edge is judged, and it stays armed after a successful
    // call until the indirect jump consumes it.
    const uint16_t target = ti->operand;
    if (helper->mode == edge_unresolved) return raise_unresolved(m, ti, helper->detail);
    // A helper edge that is neither unresolved nor resolved sets pc to the operand without checks.
    if (helper->mode == edge_resolved) {
        if (helper->target_pc != target)
            return raise_identity_trap(m, ti, "runtime-selected target disagrees with the generated resolved edge");
        if (helper->target_bank >= 0 && target >= 0x8000) {
            uint8_t bank;
            if (!resolve_prg_bank(m, target, &bank)) return kExecStop;
            if (bank != helper->target_bank)
                return raise_identity_trap(
                    m, ti, "runtime mapper state does not expose the physical bank required by the selected resolved edge");
        }
    }
    m->cpu.pc = target;
    return kExecDone;
}

}  // namespace

uint8_t exec_jsr_abs(core_machine* m, const translated_instruction* ti) {
    // JSR pushes the address of its last operand byte, pc + 2. RTS adds one to reach pc + 3.
    const uint16_t pushed = uint16_t(ti->pc + 2);
    uint8_t discard;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_OPERAND_LOW_FETCH", &discard))
        return kExecStop;
    cpu_block& cpu = m->cpu;
    // The reads and writes follow JSR's order: low operand, stack dummy read, push PCH, push PCL,
    // and finally the high operand fetch.
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_DUMMY_READ", &discard) ||
        !bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(pushed >> 8), "STACK_WRITE_RETURN_PCH"))
        return kExecStop;
    --cpu.s;
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(pushed), "STACK_WRITE_RETURN_PCL")) return kExecStop;
    --cpu.s;
    if (!bus_read(m, pushed, "CODE_OPERAND_HIGH_FETCH", &discard)) return kExecStop;

    // The annotation is keyed by S after both pushes, which is the S that RTS captures as s0.
    // Example: S=$FD before JSR writes $01FD and $01FC, leaving S=$FB and slot $FB.
    const control_flow_edge* continuation = find_edge(ti, flow_jsr_continuation);
    if (continuation && continuation->mode == edge_unresolved) {
        // The slot value pc + 3 is the address RTS will compute on returning to this call.
        stack_slot_annotation& slot = m->stack_slots[cpu.s];
        slot.valid = true;
        slot.value = uint16_t(ti->pc + 3);
        slot.text = text_or_empty(continuation->detail);
    }
    const control_flow_edge* helper = find_edge(ti, flow_stack_dispatch_helper);
    // Without a helper edge this is a plain call, checked against the direct JSR edge for the
    // operand.
    if (!helper) return follow_edge(m, ti, flow_direct_jsr, ti->operand);
    return stack_dispatch_call(m, ti, helper);
}

uint8_t exec_rts(core_machine* m, const translated_instruction* ti) {
    uint8_t discard, low, high;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_DUMMY_FETCH", &discard))
        return kExecStop;
    cpu_block& cpu = m->cpu;
    // S is captured before the pulls because JSR keyed the annotation by this value.
    const uint8_t s0 = cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_DUMMY_READ", &discard)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_READ_RETURN_PCL", &low)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_READ_RETURN_PCH", &high)) return kExecStop;
    const uint16_t pulled = uint16_t(high << 8 | low);
    if (!bus_read(m, pulled, "RETURN_DUMMY_READ_INCREMENT_PC", &discard)) return kExecStop;
    // The pulled address is one short of the return point, so one is added.
    const uint16_t target = uint16_t(pulled + 1);

    stack_slot_annotation& slot = m->stack_slots[s0];
    // A valid slot is consumed on every RTS through it. The trap fires only when the return lands
    // on the annotated continuation; otherwise execution goes on.
    if (slot.valid) {
        const uint16_t continuation = slot.value;
        // The trap keeps its own copy; the slot is cleared first.
        std::string text = std::move(slot.text);
        slot.valid = false;
        slot.value = 0;
        slot.text.clear();
        if (continuation == target) return raise_unresolved(m, ti, text.c_str());
    }
    // The return target is not checked against any edge.
    cpu.pc = target;
    return kExecDone;
}

uint8_t exec_jmp_ind(core_machine* m, const translated_instruction* ti) {
    // Example: pointer $12FF reads its low byte at $12FF and its high byte at $1200.
    const uint16_t pointer = ti->operand;
    // The high byte comes from the same page: the 6502 does not carry.
    const uint16_t pointer_high = uint16_t((pointer & 0xFF00) | ((pointer + 1) & 0x00FF));
    uint8_t low, high;
    if (!fetch_absolute_operand(m, ti) || !bus_read(m, pointer, "POINTER_LOW_READ", &low) ||
        !bus_read(m, pointer_high, "POINTER_HIGH_READ_WITH_6502_PAGE_WRAP", &high))
        return kExecStop;
    const uint16_t target = uint16_t(high << 8 | low);

    // Every edge kind is scanned, since the indirect jump accepts any resolved edge naming the
    // target.
    const edge_scan own = scan_edges(m, ti, true, flow_other, target);
    if (own.taken) return kExecDone;
    if (own.stopped) return kExecStop;
    if (own.unresolved) return raise_unresolved(m, ti, own.unresolved->detail);
    // The address is proved, but only in banks other than the one now mapped.
    if (own.target_seen)
        return raise_identity_trap(
            m, ti,
            "indirect target CPU address is proved but current mapper bank is outside every generated finite target alternative");
    stack_dispatch_list& list = m->stack_dispatch;
    // Without an armed stack-dispatch list, a target outside the edges traps.
    if (!list.active) return raise_identity_trap(m, ti, "indirect target is outside every generated finite target relation");
    // A target found in the armed list is taken without a bank check, and the list is disarmed so
    // it is used once.
    for (uint64_t i = 0; i < list.target_count; ++i) {
        if (list.targets[i] == target) {
            disarm_stack_dispatch(m);
            m->cpu.pc = target;
            return kExecDone;
        }
    }
    // The trap keeps its own copy; the list is cleared first.
    const std::string guard = std::move(list.guard_text);
    disarm_stack_dispatch(m);
    return raise_unresolved(m, ti, guard.c_str());
}
