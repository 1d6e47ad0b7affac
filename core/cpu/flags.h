// Status-register helpers shared by the executors. Every value stored into
// P is normalised: B clear, bit 5 set.
#pragma once

#include <cstdint>

#include "machine.h"

inline constexpr uint8_t kFlagC = 0x01;
inline constexpr uint8_t kFlagZ = 0x02;
inline constexpr uint8_t kFlagI = 0x04;
inline constexpr uint8_t kFlagD = 0x08;
inline constexpr uint8_t kFlagB = 0x10;
inline constexpr uint8_t kFlagU = 0x20;
inline constexpr uint8_t kFlagV = 0x40;
inline constexpr uint8_t kFlagN = 0x80;

inline void write_p(core_machine* m, uint8_t p) { m->cpu.p = uint8_t((p & ~kFlagB) | kFlagU); }

// Replaces the flags in `mask` by those in `bits`.
inline void set_flags(core_machine* m, uint8_t mask, uint8_t bits) {
    write_p(m, uint8_t((m->cpu.p & ~mask) | (bits & mask)));
}

inline uint8_t nz_of(uint8_t v) { return uint8_t((v & kFlagN) | (v == 0 ? kFlagZ : 0)); }

inline void set_nz(core_machine* m, uint8_t v) { set_flags(m, kFlagN | kFlagZ, nz_of(v)); }

inline void set_nzc(core_machine* m, uint8_t v, bool carry) {
    set_flags(m, kFlagN | kFlagZ | kFlagC, uint8_t(nz_of(v) | (carry ? kFlagC : 0)));
}

// Binary whatever D holds: the 2A03 has no decimal mode.
inline void add_with_carry(core_machine* m, uint8_t v) {
    const uint8_t a = m->cpu.a;
    const unsigned sum = a + v + (m->cpu.p & kFlagC);
    const uint8_t result = uint8_t(sum);
    const bool overflow = (~(a ^ v) & (a ^ result) & 0x80) != 0;
    m->cpu.a = result;
    set_flags(m, kFlagN | kFlagV | kFlagZ | kFlagC,
              uint8_t(nz_of(result) | (overflow ? kFlagV : 0) | (sum > 0xFF ? kFlagC : 0)));
}

inline void subtract_with_borrow(core_machine* m, uint8_t v) {
    const uint8_t a = m->cpu.a;
    const unsigned sum = a + uint8_t(v ^ 0xFF) + (m->cpu.p & kFlagC);
    const uint8_t result = uint8_t(sum);
    const bool overflow = ((a ^ v) & (a ^ result) & 0x80) != 0;
    m->cpu.a = result;
    set_flags(m, kFlagN | kFlagV | kFlagZ | kFlagC,
              uint8_t(nz_of(result) | (overflow ? kFlagV : 0) | (sum > 0xFF ? kFlagC : 0)));
}

inline void compare(core_machine* m, uint8_t r, uint8_t v) { set_nzc(m, uint8_t(r - v), r >= v); }

// The shifts and rotates on one byte: new byte and C from the old one, N and Z
// from the new one.
inline uint8_t shift_left(core_machine* m, uint8_t old) {
    const uint8_t result = uint8_t(old << 1);
    set_nzc(m, result, old & 0x80);
    return result;
}

inline uint8_t shift_right(core_machine* m, uint8_t old) {
    const uint8_t result = uint8_t(old >> 1);
    set_nzc(m, result, old & 0x01);
    return result;
}

inline uint8_t rotate_left(core_machine* m, uint8_t old) {
    const uint8_t result = uint8_t((old << 1) | (m->cpu.p & kFlagC));
    set_nzc(m, result, old & 0x80);
    return result;
}

inline uint8_t rotate_right(core_machine* m, uint8_t old) {
    const uint8_t result = uint8_t(((m->cpu.p & kFlagC) << 7) | (old >> 1));
    set_nzc(m, result, old & 0x01);
    return result;
}

inline void shift_accumulator_left(core_machine* m) { m->cpu.a = shift_left(m, m->cpu.a); }
inline void rotate_accumulator_left(core_machine* m) { m->cpu.a = rotate_left(m, m->cpu.a); }
inline void rotate_accumulator_right(core_machine* m) { m->cpu.a = rotate_right(m, m->cpu.a); }
