// The snapshot payload's reader and writer primitives.
#include "snapshot/codec.h"

#include <cstring>

namespace {

// Takes width bytes, or fails the reader and hands back null.
const uint8_t* take(snapshot_reader* r, uint64_t width) {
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
    if (!at) return 0;
    uint64_t value = 0;
    for (int i = width - 1; i >= 0; --i) value = value << 8 | at[i];
    return value;
}

void write_le(std::vector<uint8_t>* out, uint64_t value, int width) {
    for (int i = 0; i < width; ++i) out->push_back(uint8_t(value >> (8 * i)));
}

}  // namespace

snapshot_reader make_snapshot_reader(const uint8_t* data, uint64_t size) {
    return snapshot_reader{data, size, 0, data != nullptr || size == 0};
}

uint8_t read_u8(snapshot_reader* r) { return uint8_t(read_le(r, 1)); }

bool read_bool(snapshot_reader* r) {
    const uint8_t byte = read_u8(r);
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
    out->clear();
    const uint32_t length = read_u32(r);
    if (length > kSnapshotTextCap) {
        r->ok = false;
        return;
    }
    if (const uint8_t* at = take(r, length)) out->assign(reinterpret_cast<const char*>(at), length);
}

bool read_envelope_unit(snapshot_reader* r, envelope_unit* e) {
    e->constant_volume = read_bool(r);
    e->loop = read_bool(r);
    e->volume = read_u8(r);
    e->start = read_bool(r);
    e->divider = read_u8(r);
    e->decay = read_u8(r);
    return r->ok;
}

bool read_pulse_channel(snapshot_reader* r, pulse_channel* p) {
    p->enabled = read_bool(r);
    p->duty = read_u8(r);
    p->duty_step = read_u8(r);
    p->period = read_u16(r);
    p->timer = read_u16(r);
    p->length = read_u8(r);
    read_envelope_unit(r, &p->envelope);
    p->sweep_enabled = read_bool(r);
    p->sweep_period = read_u8(r);
    p->sweep_negate = read_bool(r);
    p->sweep_shift = read_u8(r);
    p->sweep_reload = read_bool(r);
    p->sweep_divider = read_u8(r);
    p->output = read_u8(r);
    return r->ok;
}

bool read_sprite_slot(snapshot_reader* r, sprite_slot* s) {
    s->y = read_u8(r);
    s->tile = read_u8(r);
    s->attributes = read_u8(r);
    s->x = read_u8(r);
    s->oam_index = read_u8(r);
    s->pattern_lo = read_u8(r);
    s->pattern_hi = read_u8(r);
    s->sprite_zero = read_bool(r) ? 1 : 0;
    return r->ok;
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
    const uint32_t length = text.size() > kSnapshotTextCap ? kSnapshotTextCap : uint32_t(text.size());
    write_u32(out, length);
    write_bytes(out, text.data(), length);
}

void write_envelope_unit(std::vector<uint8_t>* out, const envelope_unit& e) {
    write_bool(out, e.constant_volume);
    write_bool(out, e.loop);
    write_u8(out, e.volume);
    write_bool(out, e.start);
    write_u8(out, e.divider);
    write_u8(out, e.decay);
}

void write_pulse_channel(std::vector<uint8_t>* out, const pulse_channel& p) {
    write_bool(out, p.enabled);
    write_u8(out, p.duty);
    write_u8(out, p.duty_step);
    write_u16(out, p.period);
    write_u16(out, p.timer);
    write_u8(out, p.length);
    write_envelope_unit(out, p.envelope);
    write_bool(out, p.sweep_enabled);
    write_u8(out, p.sweep_period);
    write_bool(out, p.sweep_negate);
    write_u8(out, p.sweep_shift);
    write_bool(out, p.sweep_reload);
    write_u8(out, p.sweep_divider);
    write_u8(out, p.output);
}

void write_sprite_slot(std::vector<uint8_t>* out, const sprite_slot& s) {
    write_u8(out, s.y);
    write_u8(out, s.tile);
    write_u8(out, s.attributes);
    write_u8(out, s.x);
    write_u8(out, s.oam_index);
    write_u8(out, s.pattern_lo);
    write_u8(out, s.pattern_hi);
    write_bool(out, s.sprite_zero != 0);
}
