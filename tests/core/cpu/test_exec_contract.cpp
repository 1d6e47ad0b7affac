// The contract every executor shares: nothing happens without a machine or
// with a trap pending.
#include "core/cpu/exec_test_support.h"
#include "cpu/opcode_list.h"

namespace {

// X-macro: each KVX_OPCODES entry expands to its executor name and a comma, filling the array with
// one pointer per entry.
#define KVX_EXECUTOR_ADDRESS(opcode, name, mode) name,
const instruction_executor kAllExecutors[] = {KVX_OPCODES(KVX_EXECUTOR_ADDRESS)};
#undef KVX_EXECUTOR_ADDRESS

using executor_contract = exec_fixture;

TEST_F(executor_contract, all_127_refuse_a_null_machine) {
    EXPECT_EQ(std::size(kAllExecutors), 127u);
    const translated_instruction ti = fallthrough_record(0xE000, 0x10, 1);
    // Each executor must return 1 on a null machine without touching ti.
    for (instruction_executor exec : kAllExecutors) EXPECT_EQ(exec(nullptr, &ti), 1);
}

TEST_F(executor_contract, all_127_do_nothing_with_a_trap_pending) {
    const translated_instruction ti = fallthrough_record(0xE000, 0x10, 1);
    m->trap.code = 11;
    for (instruction_executor exec : kAllExecutors) {
        // Registers are reset on every pass, so each executor is checked against the same known
        // state.
        m->cpu = cpu_block{0x12, 0x34, 0x56, 0xFD, 0x24, 0xE000, false, false};
        // Trap code 11 is pending, so every executor must return 1 with no bus cycle and unchanged
        // registers.
        EXPECT_EQ(run(exec, ti), 1);
        EXPECT_EQ(m->bus_log_count, 0u);
        EXPECT_EQ(m->cpu.a, 0x12);
        EXPECT_EQ(m->cpu.s, 0xFD);
        EXPECT_EQ(m->cpu.p, 0x24);
        EXPECT_EQ(m->cpu.pc, 0xE000);
    }
}

}  // namespace
