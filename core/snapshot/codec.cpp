// The snapshot payload's reader and writer primitives.
#include "snapshot/codec.h"

#include <cstring>

namespace {

// Takes width bytes, or fails the reader and hands back null.
const uint8_t* take(snapshot_reader* r, uint64_t width) {
    // The cursor test comes first so that size - cursor cannot wrap. Width is held against what
    // remains rather than added to the cursor, which could overflow. For example, size 10, cursor
    // 8 and width 4 fails because 2 < 4.
    if (!r->ok || r->cursor > r->size || r->size - r->cursor < width) {
        r->ok = false;
        return nullptr;
    }
    const uint8_t* at = r->data + r->cursor;
    r->cursor += width;
    return at;
}

uint64_t read_le(snapshot_reader* r, int width) {
    const uint8_t* at = take(r, uint64_t(width));
    // A failed take reads as 0, as every read of a failed reader does.
    if (!at) return 0;
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

void write_le(std::vector<uint8_t>* out, uint64_t value, int width) {
    // Lowest byte first: 0x1234 at width 2 appends 34, then 12.
    for (int i = 0; i < width; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

snapshot_reader make_snapshot_reader(const uint8_t* data, uint64_t size) {
    // A null pointer is accepted only with size 0.
    return snapshot_reader{data, size, 0, data != nullptr || size == 0};
}

uint8_t read_u8(snapshot_reader* r) { return uint8_t(read_le(r, 1)); }

bool read_bool(snapshot_reader* r) {
    const uint8_t byte = read_u8(r);
    // The byte is consumed either way; a bad byte fails the reader, so the returned value no
    // longer matters.
    if (byte > 1) r->ok = false;
    return byte == 1;
}

uint16_t read_u16(snapshot_reader* r) { return uint16_t(read_le(r, 2)); }
uint32_t read_u32(snapshot_reader* r) { return uint32_t(read_le(r, 4)); }
uint64_t read_u64(snapshot_reader* r) { return read_le(r, 8); }

void read_bytes(snapshot_reader* r, void* out, uint64_t count) {
    if (const uint8_t* at = take(r, count)) std::memcpy(out, at, count);
}

void read_text(snapshot_reader* r, std::string* out) {
    // Cleared first so that a failing text ends empty. The cap is checked before take, so a bogus
    // length never reaches the allocation.
    out->clear();
    const uint32_t length = read_u32(r);
    if (length > kSnapshotTextCap) {
        r->ok = false;
        return;
    }
    if (const uint8_t* at = take(r, length)) out->assign(reinterpret_cast<const char*>(at), length);
}

void write_u8(std::vector<uint8_t>* out, uint8_t value) { out->push_back(value); }
void write_bool(std::vector<uint8_t>* out, bool value) { out->push_back(value ? 1 : 0); }
void write_u16(std::vector<uint8_t>* out, uint16_t value) { write_le(out, value, 2); }
void write_u32(std::vector<uint8_t>* out, uint32_t value) { write_le(out, value, 4); }
void write_u64(std::vector<uint8_t>* out, uint64_t value) { write_le(out, value, 8); }

void write_bytes(std::vector<uint8_t>* out, const void* bytes, uint64_t count) {
    const uint8_t* from = static_cast<const uint8_t*>(bytes);
    out->insert(out->end(), from, from + count);
}

void write_text(std::vector<uint8_t>* out, const std::string& text) {
    // Cutting to the cap keeps every written length within what read_text accepts.
    const uint32_t length = text.size() > kSnapshotTextCap ? kSnapshotTextCap : uint32_t(text.size());
    write_u32(out, length);
    write_bytes(out, text.data(), length);
}
