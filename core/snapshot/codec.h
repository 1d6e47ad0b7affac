// The snapshot payload's encodings: little-endian numbers, strict bools,
// capped texts and the three small records, each written and read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "machine.h"

inline constexpr uint32_t kSnapshotTextCap = 4096;

// A cursor over a payload; every read is held against its end. Once a read
// fails the reader stays failed and every later read yields 0.
struct snapshot_reader {
    const uint8_t* data;
    uint64_t size;
    uint64_t cursor;
    bool ok;
};

snapshot_reader make_snapshot_reader(const uint8_t* data, uint64_t size);

uint8_t read_u8(snapshot_reader* r);
// Only 0 and 1 are bools; any other byte fails the reader.
bool read_bool(snapshot_reader* r);
uint16_t read_u16(snapshot_reader* r);
uint32_t read_u32(snapshot_reader* r);
uint64_t read_u64(snapshot_reader* r);
// A failed block read leaves the field as it was.
void read_bytes(snapshot_reader* r, void* out, uint64_t count);
// Storing the text may throw the allocation exception; a text that fails
// leaves it empty.
void read_text(snapshot_reader* r, std::string* out);
bool read_envelope_unit(snapshot_reader* r, envelope_unit* e);
bool read_pulse_channel(snapshot_reader* r, pulse_channel* p);
bool read_sprite_slot(snapshot_reader* r, sprite_slot* s);

void write_u8(std::vector<uint8_t>* out, uint8_t value);
void write_bool(std::vector<uint8_t>* out, bool value);
void write_u16(std::vector<uint8_t>* out, uint16_t value);
void write_u32(std::vector<uint8_t>* out, uint32_t value);
void write_u64(std::vector<uint8_t>* out, uint64_t value);
void write_bytes(std::vector<uint8_t>* out, const void* bytes, uint64_t count);
// Longer texts are cut to their first 4096 bytes.
void write_text(std::vector<uint8_t>* out, const std::string& text);
void write_envelope_unit(std::vector<uint8_t>* out, const envelope_unit& e);
void write_pulse_channel(std::vector<uint8_t>* out, const pulse_channel& p);
void write_sprite_slot(std::vector<uint8_t>* out, const sprite_slot& s);
