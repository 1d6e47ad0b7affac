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
