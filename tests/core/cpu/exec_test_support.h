// Shared by the executor and control-flow tests: a machine with the test
// cartridge attached and a known mapping, synthetic translated records, and
// the bus log of one step.
#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "machine.h"
#include "core/test_rom.h"
#include "translated.h"

struct bus_step {
    uint16_t address;
    bool is_write;
    std::string name;
    bool operator==(const bus_step&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const bus_step& s) {
    char address[8];
    std::snprintf(address, sizeof address, "$%04X", s.address);
    return out << (s.is_write ? "W " : "R ") << address << ' ' << s.name;
}

inline bus_step R(uint16_t address, const char* name) { return {address, false, name}; }
inline bus_step W(uint16_t address, const char* name) { return {address, true, name}; }

// A resolved edge; bank -1 names no bank.
inline control_flow_edge edge(flow_kind kind, uint16_t target, int16_t bank = -1, edge_mode mode = edge_resolved,
                              const char* detail = "") {
    return {kind, kind == flow_other ? "object_behavior_target" : kFlowKindTexts[kind], mode, bank, target, "", detail};
}

struct exec_fixture : ::testing::Test {
    machine_ptr owner = make_attached_machine();
    core_machine* m = owner.get();
    std::vector<control_flow_edge> edges;

    void SetUp() override {
        ASSERT_NE(m, nullptr);
        // PRG mode 0: R6 at $8000, bank 62 at $C000; R7 at $A000.
        map_prg(0x00, 10, 11);
        m->mmc3.irq_pending_known = true;
        m->mmc3.irq_pending = false;
        m->cpu.p = 0x24;
        m->cpu.s = 0xFD;
    }

    void map_prg(uint8_t bank_select, uint8_t r6, uint8_t r7) {
        m->mmc3.bank_select = bank_select;
        m->mmc3.bank_select_known = true;
        m->mmc3.r[6] = r6;
        m->mmc3.r_known[6] = true;
        m->mmc3.r[7] = r7;
        m->mmc3.r_known[7] = true;
    }

    // A record over this fixture's `edges`.
    translated_instruction record(uint16_t bank, uint16_t pc, uint16_t operand, uint8_t length) const {
        return {bank, pc, uint16_t(pc & 0x1FFF), operand, length, edges.empty() ? nullptr : edges.data(),
                edges.size()};
    }

    // A bank-63 instruction whose only edge is its fall-through.
    translated_instruction fallthrough_record(uint16_t pc, uint16_t operand, uint8_t length) {
        edges = {edge(flow_sequential_fallthrough, uint16_t(pc + length + 1), 63)};
        return record(63, pc, operand, length);
    }

    uint8_t run(instruction_executor exec, const translated_instruction& ti) {
        m->cpu.pc = ti.pc;
        begin_step(m);
        return exec(m, &ti);
    }

    std::vector<bus_step> log() const {
        std::vector<bus_step> out;
        for (uint64_t i = 0; i < m->bus_log_count; ++i) {
            const bus_access& a = m->bus_log[i];
            out.push_back({a.address, a.is_write, a.step ? a.step : ""});
        }
        return out;
    }

    uint8_t prg_byte(uint8_t bank, uint16_t address) const {
        return m->prg.data[bank * kPrgBankBytes + (address & 0x1FFF)];
    }

    // Makes the n-th cycle of what runs next fail: a DMC sample fetch starts
    // in that cycle and reads $8000 while R6 is unknown, so a mapper trap
    // arises during the cycle, which completes its access and reports failure.
    void fail_cycle(int n) {
        dmc_channel& d = m->apu.dmc;
        d.timer = 1000;  // the output unit asks for nothing meanwhile
        d.buffer_empty = true;
        d.remaining = 1;
        d.dma_pending = false;
        d.start_delay = uint8_t(n);
        d.address = 0x8000;
        m->mmc3.r_known[6] = false;
    }

    void expect_trap(uint16_t code, const std::string& message) const {
        EXPECT_EQ(m->trap.code, code);
        EXPECT_EQ(m->trap.message, message);
    }
};
