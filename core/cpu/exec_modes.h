// The addressing families of the data-path executors. Each template performs
// one family's bus cycles in order, applies the operation at its point, and
// ends by asking for the sequential fall-through. Operations are passed as
// template arguments so every executor compiles to straight-line code.
// Registers are read only after the identity cycle, which refuses a null
// machine.
#pragma once

#include <cstdint>

#include "bus/bus.h"
#include "cpu/control_flow.h"
#include "machine.h"
#include "translated.h"

// An operation on a value read (loads, logic, arithmetic, compares).
using read_op = void (*)(core_machine*, uint8_t);
// A read-modify-write operation: returns the new byte, updates P (and A).
using modify_op = uint8_t (*)(core_machine*, uint8_t);
// An implied operation on registers.
using implied_op = void (*)(core_machine*);
// Index and store registers are chosen by member.
using cpu_register = uint8_t cpu_block::*;

inline uint8_t fall_through(core_machine* m, const translated_instruction* ti) {
    return follow_edge(m, ti, flow_sequential_fallthrough, sequential_successor(ti));
}

inline uint8_t zero_page_of(const translated_instruction* ti) { return uint8_t(ti->operand); }

inline bool fetch_zero_page_operand(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    return check_static_identity(m, ti) && bus_read(m, uint16_t(ti->pc + 1), "CODE_OPERAND_LOW_FETCH", &discard);
}

// Zero page,index: the identity and operand cycles, the dummy read of the
// base, and the effective address, which stays in page zero.
inline bool zero_page_indexed_address(core_machine* m, const translated_instruction* ti, cpu_register index,
                                      uint16_t* effective) {
    const uint8_t base = zero_page_of(ti);
    uint8_t discard;
    if (!fetch_zero_page_operand(m, ti) || !bus_read(m, base, "DUMMY_READ_ZERO_PAGE_BASE", &discard)) return false;
    *effective = uint8_t(base + m->cpu.*index);
    return true;
}

// The effective address e and the uncorrected address u, before the carry
// into the high byte.
struct indexed_address {
    uint16_t effective;
    uint16_t uncorrected;
    bool crosses_page() const { return (effective ^ uncorrected) & 0xFF00; }
};

inline indexed_address index_address(uint16_t base, uint8_t index) {
    const uint16_t effective = uint16_t(base + index);
    return {effective, uint16_t((base & 0xFF00) | (effective & 0x00FF))};
}

// The absolute indexed read: four cycles, five on a page cross; the value is
// the last byte read.
inline bool read_absolute_indexed(core_machine* m, const translated_instruction* ti, cpu_register index,
                                  uint8_t* value) {
    if (!fetch_absolute_operand(m, ti)) return false;
    const indexed_address a = index_address(ti->operand, m->cpu.*index);
    if (!bus_read(m, a.uncorrected, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS", value)) return false;
    if (a.crosses_page()) return bus_read(m, a.effective, "DATA_READ_CORRECTED_IF_PAGE_CROSS", value);
    return true;
}

// The (zp),Y pointer: identity, operand and both pointer bytes, the high one
// from the next zero-page address with wrap.
inline bool indirect_pointer(core_machine* m, const translated_instruction* ti, uint16_t* pointer) {
    const uint8_t z = zero_page_of(ti);
    uint8_t low, high;
    if (!fetch_zero_page_operand(m, ti) || !bus_read(m, z, "POINTER_LOW_READ_ZERO_PAGE", &low) ||
        !bus_read(m, uint8_t(z + 1), "POINTER_HIGH_READ_ZERO_PAGE_WRAP", &high))
        return false;
    *pointer = uint16_t(high << 8 | low);
    return true;
}

inline bool read_indirect_indexed(core_machine* m, const translated_instruction* ti, uint8_t* value) {
    uint16_t pointer;
    if (!indirect_pointer(m, ti, &pointer)) return false;
    const indexed_address a = index_address(pointer, m->cpu.y);
    if (!bus_read(m, a.uncorrected, "DATA_READ_INDEXED_OR_DUMMY_IF_PAGE_CROSS", value)) return false;
    if (a.crosses_page()) return bus_read(m, a.effective, "DATA_READ_CORRECTED_IF_PAGE_CROSS", value);
    return true;
}

// The read-modify-write tail at an effective address: read, write back the
// old byte, apply the operation, write the new byte.
template <modify_op Op>
inline uint8_t modify_at(core_machine* m, const translated_instruction* ti, uint16_t address) {
    uint8_t old;
    if (!bus_read(m, address, "DATA_READ_EFFECTIVE", &old) ||
        !bus_write(m, address, old, "DATA_WRITE_OLD_EFFECTIVE"))
        return kExecStop;
    const uint8_t updated = Op(m, old);
    if (!bus_write(m, address, updated, "DATA_WRITE_NEW_EFFECTIVE")) return kExecStop;
    return fall_through(m, ti);
}

// Implied and accumulator.
template <implied_op Op>
uint8_t implied_family(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_DUMMY_FETCH", &discard))
        return kExecStop;
    Op(m);
    return fall_through(m, ti);
}

// Reads.
template <read_op Op>
uint8_t immediate_read(core_machine* m, const translated_instruction* ti) {
    uint8_t discard;
    if (!check_static_identity(m, ti) || !bus_read(m, uint16_t(ti->pc + 1), "CODE_IMMEDIATE_FETCH", &discard))
        return kExecStop;
    Op(m, uint8_t(ti->operand));
    return fall_through(m, ti);
}

template <read_op Op>
uint8_t zero_page_read(core_machine* m, const translated_instruction* ti) {
    uint8_t v;
    if (!fetch_zero_page_operand(m, ti) || !bus_read(m, zero_page_of(ti), "DATA_READ_EFFECTIVE", &v)) return kExecStop;
    Op(m, v);
    return fall_through(m, ti);
}

template <read_op Op, cpu_register Index>
uint8_t zero_page_indexed_read(core_machine* m, const translated_instruction* ti) {
    uint16_t effective;
    uint8_t v;
    if (!zero_page_indexed_address(m, ti, Index, &effective) ||
        !bus_read(m, effective, "DATA_READ_EFFECTIVE", &v))
        return kExecStop;
    Op(m, v);
    return fall_through(m, ti);
}

template <read_op Op>
uint8_t absolute_read(core_machine* m, const translated_instruction* ti) {
    uint8_t v;
    if (!fetch_absolute_operand(m, ti) || !bus_read(m, ti->operand, "DATA_READ_EFFECTIVE", &v)) return kExecStop;
    Op(m, v);
    return fall_through(m, ti);
}

template <read_op Op, cpu_register Index>
uint8_t absolute_indexed_read(core_machine* m, const translated_instruction* ti) {
    uint8_t v;
    if (!read_absolute_indexed(m, ti, Index, &v)) return kExecStop;
    Op(m, v);
    return fall_through(m, ti);
}

template <read_op Op>
uint8_t indirect_indexed_read(core_machine* m, const translated_instruction* ti) {
    uint8_t v;
    if (!read_indirect_indexed(m, ti, &v)) return kExecStop;
    Op(m, v);
    return fall_through(m, ti);
}

// Stores: the register's value is the byte written; P is not touched.
template <cpu_register Source>
uint8_t zero_page_store(core_machine* m, const translated_instruction* ti) {
    if (!fetch_zero_page_operand(m, ti) || !bus_write(m, zero_page_of(ti), m->cpu.*Source, "DATA_WRITE_EFFECTIVE"))
        return kExecStop;
    return fall_through(m, ti);
}

template <cpu_register Source, cpu_register Index>
uint8_t zero_page_indexed_store(core_machine* m, const translated_instruction* ti) {
    uint16_t effective;
    if (!zero_page_indexed_address(m, ti, Index, &effective) ||
        !bus_write(m, effective, m->cpu.*Source, "DATA_WRITE_EFFECTIVE"))
        return kExecStop;
    return fall_through(m, ti);
}

template <cpu_register Source>
uint8_t absolute_store(core_machine* m, const translated_instruction* ti) {
    if (!fetch_absolute_operand(m, ti) || !bus_write(m, ti->operand, m->cpu.*Source, "DATA_WRITE_EFFECTIVE"))
        return kExecStop;
    return fall_through(m, ti);
}

// Read-modify-write.
template <modify_op Op>
uint8_t zero_page_modify(core_machine* m, const translated_instruction* ti) {
    if (!fetch_zero_page_operand(m, ti)) return kExecStop;
    return modify_at<Op>(m, ti, zero_page_of(ti));
}

template <modify_op Op>
uint8_t zero_page_x_modify(core_machine* m, const translated_instruction* ti) {
    uint16_t effective;
    if (!zero_page_indexed_address(m, ti, &cpu_block::x, &effective)) return kExecStop;
    return modify_at<Op>(m, ti, effective);
}

template <modify_op Op>
uint8_t absolute_modify(core_machine* m, const translated_instruction* ti) {
    if (!fetch_absolute_operand(m, ti)) return kExecStop;
    return modify_at<Op>(m, ti, ti->operand);
}

template <modify_op Op>
uint8_t absolute_x_modify(core_machine* m, const translated_instruction* ti) {
    if (!fetch_absolute_operand(m, ti)) return kExecStop;
    const indexed_address a = index_address(ti->operand, m->cpu.x);
    uint8_t discard;
    if (!bus_read(m, a.uncorrected, "DUMMY_READ_UNCORRECTED_INDEXED_ADDRESS", &discard)) return kExecStop;
    return modify_at<Op>(m, ti, a.effective);
}
