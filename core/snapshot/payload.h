// The machine state inside a snapshot blob: every field that decides how
// the machine goes on, in one fixed order with fixed widths.
#pragma once

#include <cstdint>
#include <vector>

#include "snapshot/codec.h"

struct core_machine;

// The payload of a machine whose 260 texts are all empty.
inline constexpr uint64_t kSnapshotFixedPayloadBytes = 76422;

// Appends the payload; changes nothing in the machine.
void write_machine_state(const core_machine* m, std::vector<uint8_t>* out);

// Parses a payload into a scratch state that holds the power-on state.
// True only when every read found its bytes, every check passed and the
// payload ended exactly with its last field. Leaves the scratch state's
// sample ring and bus log empty. On false the scratch state is partial.
bool read_machine_state(snapshot_reader* r, core_machine* scratch);
