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
