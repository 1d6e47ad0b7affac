// The snapshot payload's encodings: little-endian numbers, strict bools and
// capped texts, each written and read back, and `transfer`, which does
// either with the same call so that one function states a block's fields
// for both directions.
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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

void write_u8(std::vector<uint8_t>* out, uint8_t value);
void write_bool(std::vector<uint8_t>* out, bool value);
void write_u16(std::vector<uint8_t>* out, uint16_t value);
void write_u32(std::vector<uint8_t>* out, uint32_t value);
void write_u64(std::vector<uint8_t>* out, uint64_t value);
void write_bytes(std::vector<uint8_t>* out, const void* bytes, uint64_t count);
// Longer texts are cut to their first 4096 bytes.
void write_text(std::vector<uint8_t>* out, const std::string& text);

// The other direction of a reader: appends to a byte sequence.
struct snapshot_writer {
    std::vector<uint8_t>* out;
};

// The field types whose width is the wire width: each is written and read
// as itself, so a field's declared type decides its encoding.
template <class T>
concept snapshot_scalar = std::same_as<T, bool> || std::same_as<T, uint8_t> || std::same_as<T, uint16_t> ||
                          std::same_as<T, uint32_t> || std::same_as<T, uint64_t>;

template <snapshot_scalar T>
void transfer(snapshot_writer& w, const T& value) {
    if constexpr (std::same_as<T, bool>)
        write_bool(w.out, value);
    else if constexpr (sizeof(T) == 1)
        write_u8(w.out, value);
    else if constexpr (sizeof(T) == 2)
        write_u16(w.out, value);
    else if constexpr (sizeof(T) == 4)
        write_u32(w.out, value);
    else
        write_u64(w.out, value);
}

template <snapshot_scalar T>
void transfer(snapshot_reader& r, T& value) {
    if constexpr (std::same_as<T, bool>)
        value = read_bool(&r);
    else if constexpr (sizeof(T) == 1)
        value = read_u8(&r);
    else if constexpr (sizeof(T) == 2)
        value = read_u16(&r);
    else if constexpr (sizeof(T) == 4)
        value = read_u32(&r);
    else
        value = read_u64(&r);
}

inline void transfer(snapshot_writer& w, const std::string& text) { write_text(w.out, text); }
inline void transfer(snapshot_reader& r, std::string& text) { read_text(&r, &text); }

// Byte arrays go as one block.
template <std::size_t N>
void transfer(snapshot_writer& w, const uint8_t (&bytes)[N]) {
    write_bytes(w.out, bytes, N);
}
template <std::size_t N>
void transfer(snapshot_reader& r, uint8_t (&bytes)[N]) {
    read_bytes(&r, bytes, N);
}

// Every other array element by element, in index order.
template <class Io, class T, std::size_t N>
void transfer(Io& io, T (&items)[N]) {
    for (T& item : items) transfer(io, item);
}

// A field kept in the payload at another type than the machine's.
template <snapshot_scalar Wire, class T>
void transfer_as(snapshot_writer& w, const T& value) {
    const Wire wire = static_cast<Wire>(value);
    transfer(w, wire);
}
template <snapshot_scalar Wire, class T>
void transfer_as(snapshot_reader& r, T& value) {
    Wire wire{};
    transfer(r, wire);
    value = static_cast<T>(wire);
}

// A reserved field: written as 0; any other value fails the reader.
template <snapshot_scalar Wire>
void transfer_reserved(snapshot_writer& w) {
    transfer(w, Wire{0});
}
template <snapshot_scalar Wire>
void transfer_reserved(snapshot_reader& r) {
    Wire wire{};
    transfer(r, wire);
    if (wire != 0) r.ok = false;
}

// A range check of a field just read; the writer has nothing to check.
inline void require(snapshot_writer&, bool) {}
inline void require(snapshot_reader& r, bool holds) {
    if (!holds) r.ok = false;
}
