// Helpers shared by the snapshot tests: saving, editing and resealing blobs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "machine.h"

inline constexpr std::size_t kPayloadAt = 148;
// With every text empty, the text part of the payload has fixed offsets.
inline constexpr std::size_t kTrapContextAt = 74545;
inline constexpr std::size_t kStackSlotsAt = 74557;  // 7 bytes each: valid, value, text length
inline constexpr std::size_t kDispatchActiveAt = 76349;
inline constexpr std::size_t kDispatchCountAt = 76350;
inline constexpr std::size_t kDispatchTargetsAt = 76354;
inline constexpr std::size_t kGuardTextAt = 76418;

// The blob of a machine (the test fails when it is refused).
std::vector<uint8_t> save_blob(core_machine* m);

// Writes a little-endian value of width bytes into the payload at offset.
void patch_payload(std::vector<uint8_t>* blob, std::size_t offset, uint64_t value, int width);

// Makes the header's payload length and digest match the payload again.
void reseal(std::vector<uint8_t>* blob);

int load_blob(core_machine* m, const std::vector<uint8_t>& blob);

// A machine with the cartridge attached and a state that differs from a
// freshly attached one in every area, held samples and bus log included.
void give_distinct_state(core_machine* m);
