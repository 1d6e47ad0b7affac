// PHA, PHP, PLA and PLP. The stack is $0100 + S; S wraps within its byte.
#include "cpu/flags.h"
#include "cpu/exec_modes.h"

namespace {

// Selects which register a push or pull handles, so the four executors share two bodies.
enum stack_register : uint8_t { stack_a, stack_p };

// PHP copies P with B and bit 5 set, but P itself is untouched. With P 0x24, PHP pushes 0x34.
uint8_t exec_push(core_machine* m, const translated_instruction* ti, stack_register which) {
    uint8_t discard;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_DUMMY_FETCH", &discard)) return kExecStop;
    cpu_block& cpu = m->cpu;
    // B and bit 5 are set in PHP's copy only.
    const uint8_t value = which == stack_a ? cpu.a : uint8_t(cpu.p | kFlagB | kFlagU);
    // S is decremented only after the write succeeds, so a failed write leaves S unchanged. S 0x00
    // writes 0x0100 and wraps to 0xFF.
    if (!bus_write(m, uint16_t(0x0100 | cpu.s), value, "STACK_WRITE_REGISTER")) return kExecStop;
    --cpu.s;
    return fall_through(m, ti);
}

// A pull reads the byte at the current S as a dummy, increments S, then reads the pulled byte at
// the new S. With S 0xFF it reads 0x01FF, then 0x0100.
uint8_t exec_pull(core_machine* m, const translated_instruction* ti, stack_register which) {
    uint8_t value;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_DUMMY_FETCH", &value)) return kExecStop;
    cpu_block& cpu = m->cpu;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), "STACK_DUMMY_READ", &value)) return kExecStop;
    ++cpu.s;
    if (!bus_read(m, uint16_t(0x0100 | cpu.s), which == stack_a ? "STACK_READ_REGISTER" : "STACK_READ_STATUS", &value))
        return kExecStop;
    // PLA sets N and Z. PLP goes through write_p, which clears B and sets bit 5, so pulling 0x34
    // leaves P at 0x24.
    if (which == stack_a) {
        cpu.a = value;
        set_nz(m, value);
    } else {
        write_p(m, value);
    }
    return fall_through(m, ti);
}

}  // namespace

uint8_t exec_pha(core_machine* m, const translated_instruction* ti) { return exec_push(m, ti, stack_a); }
uint8_t exec_php(core_machine* m, const translated_instruction* ti) { return exec_push(m, ti, stack_p); }
uint8_t exec_pla(core_machine* m, const translated_instruction* ti) { return exec_pull(m, ti, stack_a); }
uint8_t exec_plp(core_machine* m, const translated_instruction* ti) { return exec_pull(m, ti, stack_p); }
