// Range checks of a parsed snapshot state, block by block.
#include "snapshot/bounds.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "apu/frame.h"
#include "apu/resampler.h"
#include "apu/tables.h"
#include "machine.h"

namespace {

inline constexpr uint8_t kNoSlot = 0xFF;
inline constexpr uint16_t kPeriodMask = 0x7FF;  // 11-bit timer periods
inline constexpr uint8_t kNoFrameWrite = 255;

bool cpu_in_bounds(const cpu_block& cpu) {
    return (cpu.p & 0x30) == 0x20;  // bit 5 set, B clear
}

bool mmc3_in_bounds(const mmc3_block& mmc3) {
    return (mmc3.r[0] & 1) == 0 && (mmc3.r[1] & 1) == 0 && mmc3.mirroring <= 1;
}

bool slot_in_bounds(const sprite_slot& s) {
    return (s.oam_index < 64 || s.oam_index == kNoSlot) && (s.attributes & 0x1C) == 0;
}

// Every byte a colour index (0-63). The picture is 61,440 bytes, so the
// bytes are ORed eight at a time and tested once.
bool colour_indices_in_bounds(const uint8_t* bytes, std::size_t count) {
    static_assert(sizeof(ppu_block::palette) % 8 == 0 && sizeof(ppu_block::picture) % 8 == 0);
    uint64_t seen = 0;
    for (std::size_t i = 0; i < count; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        seen |= word;
    }
    return (seen & 0xC0C0C0C0C0C0C0C0u) == 0;
}

bool ppu_in_bounds(const ppu_block& ppu) {
    if ((ppu.status & 0x1F) != 0 || ppu.v > 0x7FFF || ppu.t > 0x7FFF || ppu.fine_x > 7) return false;
    if (ppu.scanline < -1 || ppu.scanline > 260 || ppu.dot > 340) return false;
    if (ppu.vblank_count >= kVblankCountLimit || ppu.attr_latch > 3) return false;
    if (ppu.sprite_count > 8 || ppu.next_sprite_count > 8) return false;
    for (const sprite_slot& s : ppu.sprites)
        if (!slot_in_bounds(s)) return false;
    for (const sprite_slot& s : ppu.next_sprites)
        if (!slot_in_bounds(s)) return false;
    return colour_indices_in_bounds(ppu.palette, sizeof ppu.palette) &&
           colour_indices_in_bounds(ppu.picture, sizeof ppu.picture);
}

bool envelope_in_bounds(const envelope_unit& e) {
    return e.volume <= 15 && e.divider <= 15 && e.decay <= 15;
}

bool pulse_in_bounds(const pulse_channel& p) {
    return p.duty <= 3 && p.duty_step <= 7 && p.period <= kPeriodMask && p.timer <= 2 * kPeriodMask + 1 &&
           envelope_in_bounds(p.envelope) && p.sweep_period <= 8 && p.sweep_shift <= 7 && p.output <= 15;
}

bool triangle_in_bounds(const triangle_channel& t) {
    return t.reload_value <= 127 && t.linear_counter <= 127 && t.period <= kPeriodMask &&
           t.timer <= kPeriodMask && t.step <= 31 && t.output <= 15;
}

bool noise_in_bounds(const noise_channel& n) {
    return n.period_index <= 15 && n.period == kNoisePeriods[n.period_index] - 1 &&
           n.timer < kNoisePeriods[15] && n.lfsr <= 0x7FFF && envelope_in_bounds(n.envelope) && n.output <= 15;
}

// A sample starts at its start address ($C000 up) and its fetch address
// wraps from $FFFF to $8000, so it never leaves the PRG windows; only a DMC
// that has not started a sample since power-on still holds 0, and it has
// nothing to fetch.
bool dmc_address_in_bounds(const dmc_channel& d) {
    return d.address >= 0x8000 || (d.address == 0 && d.remaining == 0 && !d.dma_pending);
}

bool dmc_in_bounds(const dmc_channel& d) {
    return d.rate_index <= 15 && d.period == kDmcRates[d.rate_index] - 1 && d.timer < kDmcRates[0] &&
           d.level <= 127 && dmc_address_in_bounds(d) && d.sample_address >= 0xC000 && (d.sample_address & 0x3F) == 0 &&
           (d.sample_length & 0xF) == 1 && d.sample_length <= 0xFF1 && d.remaining <= 0xFF1 && d.bits >= 1 &&
           d.bits <= 8 && d.start_delay <= 3 && d.disable_delay <= 3;
}

bool frame_in_bounds(const frame_sequencer& f) {
    return f.counter <= (f.five_step ? kFiveStepLast : kFourStepLast) &&
           (f.write_delay <= 4 || f.write_delay == kNoFrameWrite);
}

bool apu_in_bounds(const apu_block& apu) {
    return pulse_in_bounds(apu.pulse1) && pulse_in_bounds(apu.pulse2) && triangle_in_bounds(apu.triangle) &&
           noise_in_bounds(apu.noise) && dmc_in_bounds(apu.dmc) && frame_in_bounds(apu.frame) &&
           apu.resample_acc < kCpuRate && apu.last_sample >= 0;
}

// Between frames no DMA and no read cycle is under way.
bool ports_in_bounds(const core_machine* s) {
    return s->pad.bits_read[0] <= 8 && s->pad.bits_read[1] <= 8 && !s->dma.oam_active && !s->dma.dmc_active &&
           !s->bus.cycle_is_read;
}

bool trap_in_bounds(const trap_record& trap) {
    if (trap.bank > 63 && trap.bank != kNoBank) return false;
    if (trap.code != 0) return true;
    return trap.bank == kNoBank && trap.pc == 0 && trap.address == 0 && trap.context.empty() &&
           trap.tag.empty() && trap.message.empty();
}

// An unarmed slot or list holds nothing; targets past the count are 0.
bool stack_bookkeeping_in_bounds(const core_machine* s) {
    for (const stack_slot_annotation& slot : s->stack_slots)
        if (!slot.valid && (slot.value != 0 || !slot.text.empty())) return false;
    const stack_dispatch_list& list = s->stack_dispatch;
    if (list.target_count > kStackDispatchCapacity) return false;
    if (!list.active && (list.target_count != 0 || !list.guard_text.empty())) return false;
    for (uint64_t i = list.target_count; i < kStackDispatchCapacity; ++i)
        if (list.targets[i] != 0) return false;
    return true;
}

}  // namespace

bool machine_state_in_bounds(const core_machine* s) {
    return cpu_in_bounds(s->cpu) && mmc3_in_bounds(s->mmc3) && ppu_in_bounds(s->ppu) && apu_in_bounds(s->apu) &&
           ports_in_bounds(s) && trap_in_bounds(s->trap) && stack_bookkeeping_in_bounds(s);
}
