// The step gate: trap, NMI, IRQ and dispatch in that order, and the seven
// cycles of an interrupt entry.
#include "core/cpu/exec_test_support.h"
#include "cpu/step.h"

namespace {

// Runs one step as the frame loop does: begin_step first, then the gate.
struct step_gate : exec_fixture {
    // Returns step_instruction's result. The tests treat 0 as a completed step and 1 as a stop on
    // a trap.
    uint8_t step() {
        begin_step(m);
        return step_instruction(m);
    }
    // Reads the little-endian vector from PRG bank 63: the low byte at low and the high byte at
    // low + 1.
    uint16_t vector(uint16_t low) const { return uint16_t(prg_byte(63, low + 1) << 8 | prg_byte(63, low)); }
};

// The trap is checked before anything else, so the pending NMI is neither taken nor cleared and no
// bus cycle is logged. A null machine also yields 1.
TEST_F(step_gate, pending_trap_stops_without_a_cycle) {
    m->trap.code = 3;
    m->cpu.nmi_pending = true;
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(m->bus_log_count, 0u);
    EXPECT_TRUE(m->cpu.nmi_pending);
    EXPECT_EQ(step_instruction(nullptr), 1);
}

TEST_F(step_gate, nmi_is_taken_with_i_set) {
    m->cpu.p = 0xA5;
    m->cpu.pc = 0xC234;
    m->cpu.nmi_pending = true;
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(log(), (std::vector<bus_step>{
                         R(0xC234, "INTERRUPT_DUMMY_OPCODE_READ"), R(0xC234, "INTERRUPT_DUMMY_READ"),
                         W(0x01FD, "INTERRUPT_STACK_PCH"), W(0x01FC, "INTERRUPT_STACK_PCL"),
                         W(0x01FB, "INTERRUPT_STACK_STATUS"), R(0xFFFA, "NMI_VECTOR_LOW"),
                         R(0xFFFB, "NMI_VECTOR_HIGH")}));
    EXPECT_EQ(m->ram[0x01FD], 0xC2);
    EXPECT_EQ(m->ram[0x01FC], 0x34);
    EXPECT_EQ(m->ram[0x01FB], 0xA5);
    EXPECT_EQ(m->cpu.s, 0xFA);
    EXPECT_EQ(m->cpu.pc, vector(0xFFFA));
    EXPECT_FALSE(m->cpu.nmi_pending);
}

TEST_F(step_gate, irq_stacks_status_with_b_clear_and_sets_i) {
    m->cpu.p = 0xA1;
    m->cpu.pc = 0xE000;
    m->cpu.apu_irq_line = true;
    m->mmc3.irq_pending_known = false;  // not consulted: the APU line decides
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(m->ram[0x01FB], 0xA1);
    EXPECT_EQ(m->cpu.p, 0xA5);
    EXPECT_EQ(log()[5], R(0xFFFE, "IRQ_VECTOR_LOW"));
    EXPECT_EQ(log()[6], R(0xFFFF, "IRQ_VECTOR_HIGH"));
    EXPECT_EQ(m->cpu.pc, vector(0xFFFE));
    EXPECT_EQ(m->trap.code, 0);
}

TEST_F(step_gate, mmc3_irq_is_taken_when_known) {
    m->cpu.p = 0x20;
    m->cpu.pc = 0xE000;
    m->mmc3.irq_pending = true;
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(m->cpu.pc, vector(0xFFFE));
    // Level-triggered, but the entry set I: the next step is no interrupt.
    EXPECT_EQ(m->cpu.p & 0x04, 0x04);
}

// Pushes stay within page 1. From S = 0x01 they hit 0x0101, 0x0100 and then wrap to 0x01FF,
// leaving S at 0x01 - 3 = 0xFE.
TEST_F(step_gate, irq_stack_pushes_wrap) {
    m->cpu.p = 0x20;
    m->cpu.s = 0x01;
    m->cpu.apu_irq_line = true;
    m->cpu.pc = 0xE000;
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(log()[2].address, 0x0101);
    EXPECT_EQ(log()[3].address, 0x0100);
    EXPECT_EQ(log()[4].address, 0x01FF);
    EXPECT_EQ(m->cpu.s, 0xFE);
}

// The fifth cycle, the status push, fails. The two PC bytes already written stay in RAM and S
// stays two down at 0xFB, but P, PC and the NMI flag are untouched, so the entry can be retried.
TEST_F(step_gate, failed_status_push_leaves_the_earlier_pushes) {
    m->cpu.p = 0x24;
    m->cpu.pc = 0xE000;
    m->cpu.nmi_pending = true;
    fail_cycle(5);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(m->bus_log_count, 5u);
    EXPECT_EQ(m->ram[0x01FD], 0xE0);
    EXPECT_EQ(m->ram[0x01FC], 0x00);
    EXPECT_EQ(m->cpu.s, 0xFB);
    EXPECT_EQ(m->cpu.p, 0x24);
    EXPECT_EQ(m->cpu.pc, 0xE000);
    EXPECT_TRUE(m->cpu.nmi_pending);
}

TEST_F(step_gate, failed_vector_read_keeps_the_pc_and_the_nmi) {
    m->cpu.p = 0x20;
    m->cpu.pc = 0xE000;
    m->cpu.nmi_pending = true;
    fail_cycle(7);
    EXPECT_EQ(step(), 1);
    EXPECT_EQ(m->cpu.s, 0xFA);
    EXPECT_EQ(m->cpu.p, 0x24);
    EXPECT_EQ(m->cpu.pc, 0xE000);
    EXPECT_TRUE(m->cpu.nmi_pending);
}

// RTI pulls P = 0x20 and PC = 0xE000, leaving S at 0xFF. The IRQ entry then pushes the same three
// bytes back to 0x01FF, 0x01FE and 0x01FD.
TEST_F(step_gate, rti_that_pulls_i_clear_lets_the_irq_in_at_the_next_step) {
    m->cpu.p = 0x24;
    m->cpu.s = 0xFC;
    m->ram[0x01FD] = 0x20;  // I clear
    m->ram[0x01FE] = 0x00;
    m->ram[0x01FF] = 0xE0;
    m->mmc3.irq_pending = true;  // asserted all along, held off by I
    edges.clear();
    ASSERT_EQ(run(exec_rti, record(63, 0xE300, 0, 0)), 0);
    EXPECT_EQ(m->cpu.pc, 0xE000);
    ASSERT_EQ(step(), 0);
    EXPECT_EQ(log()[0], R(0xE000, "INTERRUPT_DUMMY_OPCODE_READ"));
    EXPECT_EQ(m->ram[0x01FF], 0xE0);
    EXPECT_EQ(m->ram[0x01FE], 0x00);
    EXPECT_EQ(m->ram[0x01FD], 0x20);
    EXPECT_EQ(m->cpu.pc, vector(0xFFFE));
}

TEST_F(step_gate, unknown_irq_pending_with_i_clear_traps) {
    m->cpu.p = 0x20;
    m->cpu.pc = 0xE000;
    m->mmc3.irq_pending_known = false;
    EXPECT_EQ(step(), 1);
    expect_trap(4, "instruction dispatch with interrupts enabled requires known mapper IRQ pending state");
    EXPECT_EQ(m->trap.address, 0xE000);
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->bus_log_count, 0u);
}

TEST_F(step_gate, unknown_irq_pending_with_i_set_dispatches) {
    // $FFFA holds a vector, never an instruction: the dispatch misses in bank 63.
    m->cpu.p = 0x24;
    m->cpu.pc = 0xFFFA;
    m->mmc3.irq_pending_known = false;
    EXPECT_EQ(step(), 1);
    expect_trap(1, "no generated physical-bank/PC translation exists");
    EXPECT_EQ(m->trap.bank, 63);
}

TEST_F(step_gate, known_clear_irq_with_i_clear_dispatches_bank_63_whatever_the_registers) {
    // Vectors, never instructions: the dispatch misses, naming the bank it was
    // given.
    m->cpu.p = 0x20;
    m->mmc3.bank_select_known = false;
    m->mmc3.r_known[6] = false;
    m->mmc3.r_known[7] = false;
    for (const uint16_t pc : {0xFFFA, 0xFFFE}) {
        // The trap is reset on each pass, so each PC's trap fields are checked fresh.
        m->trap = trap_record{};
        m->trap.bank = kNoBank;
        m->cpu.pc = pc;
        EXPECT_EQ(step(), 1);
        expect_trap(1, "no generated physical-bank/PC translation exists");
        EXPECT_EQ(m->trap.bank, 63);
        EXPECT_EQ(m->trap.pc, pc);
    }
}

// Below 0x8000 no bank is named: the trap carries kNoBank and the address.
TEST_F(step_gate, pc_below_8000_is_a_dispatch_miss) {
    m->cpu.pc = 0x7FFF;
    EXPECT_EQ(step(), 1);
    expect_trap(1, "production translated dispatcher has no proven executable-RAM identity for this PC");
    EXPECT_EQ(m->trap.bank, kNoBank);
    EXPECT_EQ(m->trap.address, 0x7FFF);
}

// Code 4 records the PC both as the trap address and as the trap PC.
TEST_F(step_gate, unknown_prg_mode_traps_at_the_pc) {
    m->mmc3.bank_select_known = false;
    m->cpu.pc = 0x8000;
    EXPECT_EQ(step(), 1);
    expect_trap(4, "MMC3 PRG mode is unknown");
    EXPECT_EQ(m->trap.address, 0x8000);
    EXPECT_EQ(m->trap.pc, 0x8000);
}

// Setting R6 to 0 moves the trap's bank to 0, which shows that dispatch uses the bank mapped at
// PC.
TEST_F(step_gate, dispatch_names_the_bank_mapped_at_the_pc) {
    m->mmc3.r[6] = 0;  // bank 0 holds no translated code
    m->cpu.pc = 0x8000;
    EXPECT_EQ(step(), 1);
    expect_trap(1, "no generated physical-bank/PC translation exists");
    EXPECT_EQ(m->trap.bank, 0);
    EXPECT_EQ(m->trap.pc, 0x8000);
}

}  // namespace
