// The audio unit: channels, frame sequencer, mixer, resampler and ring.
#pragma once

#include <cstdint>

struct core_machine;

void apu_reset(core_machine* m);
void apu_cycle(core_machine* m);
bool apu_read_register(core_machine* m, uint16_t address, uint8_t* value);
bool apu_write_register(core_machine* m, uint16_t address, uint8_t value);
uint64_t audio_ring_count(const core_machine* m);
uint64_t audio_ring_read(core_machine* m, int16_t* out, uint64_t max);

// Completes a DMC sample fetch: the DMC DMA (dmc_dma) calls this with the
// byte it read at apu.dmc.address. It fills the sample buffer, clears
// dma_pending, advances the address ($FFFF wraps to $8000), counts down
// remaining, loops or raises the DMC interrupt when that was the sample's
// last byte, and recomputes the IRQ line.
void dmc_fill_buffer(core_machine* m, uint8_t byte);

// The same as `cycles` calls of apu_cycle, with the channels moved from one
// event to the next (sequencer step, DMC timer expiry, sample) at once.
void apu_run(core_machine* m, uint32_t cycles);

// While deferred (inside a frame run) the bus only counts the cycles the unit
// owes (apu_due) until apu_horizon of them are due; apu_catch_up runs them
// and works out the next horizon. Every access to the unit catches up first
// and schedules afterwards; apu_defer(m, false) leaves it up to date and
// clocked cycle by cycle again.
void apu_catch_up(core_machine* m);
void apu_schedule(core_machine* m);
void apu_defer(core_machine* m, bool on);
