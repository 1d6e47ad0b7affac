// The step gate: a pending trap, then NMI, then IRQ (I clear), then the
// translated instruction at the program counter.
#include "cpu/step.h"

#include "bus/bus.h"
#include "cpu/flags.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "trap.h"
#include "translated.h"

// Any failed bus access returns kExecStop at once, leaving s and the stack bytes as far as the
// sequence got; NMI and IRQ differ only in the vector read and in clearing nmi_pending.
uint8_t interrupt_sequence(core_machine* m, interrupt_kind kind) {
    if (!m) return kExecStop;
    cpu_block& cpu = m->cpu;
    const bool nmi = kind == interrupt_nmi;
    uint8_t discard;
    if (!bus_read(m, cpu.pc, "INTERRUPT_DUMMY_OPCODE_READ", &discard)) return kExecStop;
    if (!bus_read(m, cpu.pc, "INTERRUPT_DUMMY_READ", &discard)) return kExecStop;
    // Stack slots sit in page $01: from s = 0xFD, PCH goes to $01FD, PCL to $01FC and the status
    // to $01FB, leaving s at 0xFA.
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(cpu.pc >> 8), "INTERRUPT_STACK_PCH")) return kExecStop;
    --cpu.s;
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(cpu.pc), "INTERRUPT_STACK_PCL")) return kExecStop;
    --cpu.s;
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t((cpu.p & ~kFlagB) | kFlagU), "INTERRUPT_STACK_STATUS"))
        return kExecStop;
    cpu.p = uint8_t((cpu.p & ~kFlagB) | kFlagU | kFlagI);
    --cpu.s;
    uint8_t low, high;
    if (!bus_read(m, nmi ? 0xFFFA : 0xFFFE, nmi ? "NMI_VECTOR_LOW" : "IRQ_VECTOR_LOW", &low)) return kExecStop;
    if (!bus_read(m, nmi ? 0xFFFB : 0xFFFF, nmi ? "NMI_VECTOR_HIGH" : "IRQ_VECTOR_HIGH", &high)) return kExecStop;
    cpu.pc = uint16_t(high << 8 | low);
    if (nmi) cpu.nmi_pending = false;
    return kExecDone;
}

uint8_t step_instruction(core_machine* m) {
    if (!m || trap_pending(m)) return kExecStop;
    cpu_block& cpu = m->cpu;
    if (cpu.nmi_pending) return interrupt_sequence(m, interrupt_nmi);
    if (!(cpu.p & kFlagI)) {
        const mmc3_block& r = m->mmc3;
        if (cpu.apu_irq_line || (r.irq_pending_known && r.irq_pending))
            return interrupt_sequence(m, interrupt_irq);
        // Reached only with the APU line low: without a known mapper pending flag the gate cannot
        // tell whether an IRQ is due, so it traps rather than run the instruction.
        if (!r.irq_pending_known) {
            raise_trap(m, kTrapUnknownMapperState, kNoBank, cpu.pc, 0xE000, kTagMapper,
                       "instruction dispatch with interrupts enabled requires known mapper IRQ pending state");
            return kExecStop;
        }
    }
    if (cpu.pc < 0x8000) {
        raise_trap(m, kTrapDispatchMiss, kNoBank, cpu.pc, cpu.pc, kTagDispatch,
                   "production translated dispatcher has no proven executable-RAM identity for this PC");
        return kExecStop;
    }
    uint8_t bank;
    if (!resolve_prg_bank(m, cpu.pc, &bank)) return kExecStop;
    return translated_dispatch(m, bank, cpu.pc);
}
