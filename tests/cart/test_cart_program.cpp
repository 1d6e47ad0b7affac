// The bundled cartridge run over the generated translation: from reset
// through every exercise, the interrupts, and the dispatch's misses.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <utility>

#include "bus/bus.h"
#include "machine.h"
#include "cpu/step.h"
#include "core/test_rom.h"
#include "translation_file/translation_file.h"

namespace {

uint8_t ram(const core_machine* m, const char* name) { return m->ram[cart_symbol(name) & 0x07FF]; }

const translation& cart_translation() {
    static const translation t = [] {
        const char* path = sealed_cart()->translation;
        std::ifstream in(path);
        EXPECT_TRUE(in) << path;
        return parse_translation(in, path);
    }();
    return t;
}

// Maps `bank` at `pc` the way the program would, and puts the CPU there.
void place(core_machine* m, int bank, uint16_t pc) {
    mmc3_block& r = m->mmc3;
    r.bank_select_known = r.r_known[6] = r.r_known[7] = true;
    if (pc >= 0xA000 && pc < 0xC000) {
        r.r[7] = uint8_t(bank);
    } else if (pc < 0xE000) {
        const bool lower = pc < 0xA000;
        // Bank 62 is the one the PRG mode puts in the window R6 does not hold.
        r.bank_select = (bank == 62) == lower ? 0x40 : 0x00;
        if (bank != 62) r.r[6] = uint8_t(bank);
    }
    m->cpu.pc = pc;
}

class CartProgram : public ::testing::Test {
protected:
    void SetUp() override {
        if (!sealed_cart()) GTEST_SKIP() << "the core is built for another ROM";
        machine = make_attached_machine();
    }

    // Runs frames under a step budget each until `steps` steps have run;
    // every run must end in a completed frame or its step budget.
    void run_steps(uint64_t steps) {
        uint64_t done = 0;
        while (done < steps) {
            run_result r{};
            ASSERT_EQ(core_run_frame(machine.get(), 0, 0, 200000, &r), 1);
            ASSERT_TRUE(r.trap_kind == 0 || r.trap_kind == 8)
                << "trap " << core_trap_kind_name(int(r.trap_kind)) << ": " << machine->trap.message << " at bank "
                << int(machine->trap.bank) << " pc " << std::hex << machine->trap.pc;
            done += r.steps;
        }
    }

    machine_ptr machine;
};

constexpr uint8_t kStatusWarmUp = 4;
constexpr uint8_t kStatusMain = 5;

TEST_F(CartProgram, RunsFromResetThroughEveryExerciseWithoutTrap) {
    run_steps(3000000);
    core_machine* m = machine.get();
    EXPECT_EQ(ram(m, "suite_failures"), 0) << "first failed expectation $" << std::hex << int(ram(m, "first_failure"));
    EXPECT_EQ(ram(m, "suite_status"), kStatusMain);
    EXPECT_GE(ram(m, "suite_passes"), 2);
    // One BRK per suite round, each through the handler and back by RTI.
    EXPECT_EQ(ram(m, "brk_count"), ram(m, "suite_passes"));
    EXPECT_EQ(ram(m, "irq_wait"), 0) << "the wait for the frame IRQ never ended";
    EXPECT_GT(ram(m, "nmi_count"), 0);
    EXPECT_FALSE(m->stack_dispatch.active);
}

// After the exercises reset waits for the APU's frame IRQ (4-step mode,
// on at power-on): its handler ends the wait, once; had the wait's bound
// ended it instead, the handler would not have run before the warm-up.
TEST_F(CartProgram, ResetGoesOnAtTheFirstFrameIrq) {
    core_machine* m = machine.get();
    while (ram(m, "suite_status") < kStatusWarmUp) {
        run_result r{};
        ASSERT_EQ(core_run_frame(m, 0, 0, 200, &r), 1);
        ASSERT_TRUE(r.trap_kind == 0 || r.trap_kind == 8) << machine->trap.message;
        ASSERT_LT(m->clock.cpu_cycles, 100000u) << "reset never got past its wait";
    }
    EXPECT_EQ(ram(m, "irq_count"), 1);
    EXPECT_EQ(ram(m, "irq_wait"), 0);
    EXPECT_GT(m->clock.cpu_cycles, 29830u);
}

TEST_F(CartProgram, MapperIrqIsTakenAndAcknowledged) {
    run_steps(1000000);
    core_machine* m = machine.get();
    ASSERT_EQ(ram(m, "suite_status"), kStatusMain);
    // The picture's scanline IRQ (its bottom bar) comes once in every frame.
    run_result r{};
    ASSERT_EQ(core_run_frame(m, 0, 0, 0, &r), 1);
    const uint8_t before = ram(m, "irq_count");
    for (int frame = 0; frame < 10; ++frame) {
        ASSERT_EQ(core_run_frame(m, 0, 0, 0, &r), 1);
        ASSERT_EQ(r.completed, 1);
        EXPECT_FALSE(m->mmc3.irq_pending);
    }
    EXPECT_EQ(uint8_t(ram(m, "irq_count") - before), 10);
}

TEST_F(CartProgram, PositionsWithoutACaseMissWithTheirBankAndPc) {
    core_machine* m = machine.get();
    const uint16_t reset = cart_symbol("reset");
    const uint16_t lower = cart_symbol("split_lower_routine");  // bank 3 at $8000-$9FFF
    const uint16_t upper = cart_symbol("split_upper_routine");  // bank 3 at $A000-$BFFF
    std::set<int> banks_with_code;
    for (const translation_instruction& ins : cart_translation().instructions) banks_with_code.insert(ins.bank);
    uint8_t empty_bank = 0;
    while (banks_with_code.count(empty_bank)) ++empty_bank;
    struct probe {
        uint8_t bank;
        uint16_t pc;
    } probes[] = {
        {63, uint16_t(reset + 3)},       // the operand of ldx #$FF
        {empty_bank, 0x8000},            // a bank without code
        {200, 0x8000},                   // no bank at all
        {3, uint16_t(lower + 0x2000)},   // bank 3's lower part asked in the upper window
        {3, uint16_t(upper - 0x2000)},   // and the reverse
    };
    for (const probe& p : probes) {
        machine_ptr fresh = make_attached_machine();
        EXPECT_EQ(translated_dispatch(fresh.get(), p.bank, p.pc), 1);
        const trap_record& t = fresh->trap;
        EXPECT_EQ(core_trap_kind_name(int(t.code)), std::string("dispatch_miss"));
        EXPECT_EQ(t.bank, p.bank);
        EXPECT_EQ(t.pc, p.pc);
        EXPECT_EQ(t.address, p.pc);
        EXPECT_EQ(t.tag, "V04/V05/V06");
        EXPECT_EQ(t.message, "no generated physical-bank/PC translation exists");
    }
    // A miss leaves a pending trap as it was.
    EXPECT_EQ(translated_dispatch(m, empty_bank, 0x8000), 1);
    const trap_record first = m->trap;
    EXPECT_EQ(translated_dispatch(m, 63, uint16_t(reset + 3)), 1);
    EXPECT_EQ(m->trap.code, first.code);
    EXPECT_EQ(m->trap.bank, empty_bank);
    EXPECT_EQ(m->trap.pc, 0x8000);
    EXPECT_EQ(m->trap.address, 0x8000);
    EXPECT_EQ(m->trap.tag, first.tag);
    EXPECT_EQ(m->trap.message, first.message);
}

// Each record's own case runs its executor on that very record: the
// identity check passes (a successor may still trap), its cycle reads the
// record's opcode byte, and JAM answers 2. The bytes of an operand start no instruction and miss.
TEST_F(CartProgram, EveryRecordIsReachedThroughItsOwnCase) {
    core_machine* m = machine.get();
    const std::vector<uint8_t> rom = load_test_rom();
    const trap_record clear = m->trap;
    const translation& t = cart_translation();
    ASSERT_FALSE(t.instructions.empty());
    std::set<std::pair<int, uint32_t>> starts;
    for (const translation_instruction& ins : t.instructions) starts.emplace(ins.bank, ins.pc);
    for (const translation_instruction& ins : t.instructions) {
        const std::string where = "bank " + std::to_string(ins.bank) + " pc " + std::to_string(ins.pc);
        m->trap = clear;
        place(m, ins.bank, uint16_t(ins.pc));
        begin_step(m);
        const uint8_t result = translated_dispatch(m, uint8_t(ins.bank), uint16_t(ins.pc));
        if (ins.opcode == 0x02)
            EXPECT_EQ(result, 2) << where;
        else
            EXPECT_LE(result, 1) << where;
        EXPECT_NE(m->trap.code, 1) << where << ": " << m->trap.message;
        ASSERT_GT(m->bus_log_count, 0u) << where;
        EXPECT_STREQ(m->bus_log[0].step, "CODE_OPCODE_CYCLE_STATIC_IDENTITY") << where;
        EXPECT_EQ(m->bus_log[0].address, ins.pc) << where;
        EXPECT_EQ(m->bus_log[0].value, rom[16 + std::size_t(ins.bank) * 8192 + (ins.pc & 0x1FFF)]) << where;
        for (int k = 1; k <= ins.operand_length; ++k) {
            const uint16_t inside = uint16_t(ins.pc + uint32_t(k));
            EXPECT_EQ(starts.count({ins.bank, inside}), 0u) << where << ": an instruction starts in its operand";
            m->trap = clear;
            EXPECT_EQ(translated_dispatch(m, uint8_t(ins.bank), inside), 1) << where;
            EXPECT_EQ(m->trap.code, 1) << where;
            EXPECT_EQ(m->trap.bank, ins.bank) << where;
            EXPECT_EQ(m->trap.pc, inside) << where;
        }
    }
}

TEST_F(CartProgram, ProgramCounterInsideAnOperandStopsTheRunWithDispatchMiss) {
    core_machine* m = machine.get();
    m->cpu.pc = uint16_t(cart_symbol("reset") + 3);
    run_result r{};
    ASSERT_EQ(core_run_frame(m, 0, 0, 1000, &r), 1);
    EXPECT_EQ(r.trap_kind, 1u);
    EXPECT_EQ(r.steps, 1u);
    EXPECT_EQ(m->trap.bank, 63);
    EXPECT_EQ(m->trap.pc, m->cpu.pc);
}

}  // namespace
