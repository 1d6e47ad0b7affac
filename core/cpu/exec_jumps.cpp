// JMP absolute, BRK, RTI and JAM.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

uint8_t exec_jmp_abs(core_machine* m, const translated_instruction* ti) {
    // Both operand bytes are read before the target is checked against the direct JMP edge.
    if (!fetch_absolute_operand(m, ti)) return kExecStop;
    return follow_edge(m, ti, flow_direct_jmp, ti->operand);
}

uint8_t exec_brk(core_machine* m, const translated_instruction* ti) {
    // BRK pushes pc + 2, skipping its padding byte.
    const uint16_t pushed = uint16_t(ti->pc + 2);
    uint8_t discard, low, high;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_BRK_PADDING_FETCH", &discard))
        return kExecStop;
    cpu_block& cpu = m->cpu;
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(pushed >> 8), "STACK_WRITE_RETURN_PCH")) return kExecStop;
    --cpu.s;
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(pushed), "STACK_WRITE_RETURN_PCL")) return kExecStop;
    --cpu.s;
    // B and U are set only in the pushed copy, not in P.
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), uint8_t(cpu.p | kFlagB | kFlagU), "STACK_WRITE_STATUS_BRK"))
        return kExecStop;
    --cpu.s;
    write_p(m, uint8_t(cpu.p | kFlagI));
    if (!bus_read(m, 0xFFFE, "VECTOR_LOW_READ", &low) || !bus_read(m, 0xFFFF, "VECTOR_HIGH_READ", &high)) return kExecStop;
    // The successor is read from $FFFE/$FFFF and must be accepted by the BRK interrupt edge.
    return follow_edge(m, ti, flow_brk_interrupt, uint16_t(high << 8 | low));
}

uint8_t exec_rti(core_machine* m, const translated_instruction* ti) {
    uint8_t discard, status, low, high;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_DUMMY_FETCH", &discard)) return kExecStop;
    cpu_block& cpu = m->cpu;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_DUMMY_READ", &discard)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_READ_STATUS", &status)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_READ_RETURN_PCL", &low)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_READ_RETURN_PCH", &high)) return kExecStop;
    // P and pc are restored straight from the stack, with no added one, unlike RTS, and no edge
    // check on the target.
    write_p(m, status);
    cpu.pc = uint16_t(high << 8 | low);
    return kExecDone;
}

// One cycle per step; the program counter stays on the JAM.
uint8_t exec_jam(core_machine* m, const translated_instruction* ti) {
    // With identity confirmed, kExecJammed is returned and cpu.pc is left on the JAM.
    return check_static_identity(m, ti) ? kExecJammed : kExecStop;
}
