// Sprite evaluation for the next line and the sprite pattern fetches.
#include <bit>
#include <cstring>

#include "machine.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

namespace {

// The line whose sprites are evaluated and fetched: the pre-render line
// prepares line 0.
inline int next_line(const ppu_block& p) { return p.scanline < 0 ? 0 : p.scanline + 1; }

inline int sprite_height(const ppu_block& p) { return (p.ctrl & kCtrlSprites8x16) ? 16 : 8; }

}  // namespace

void evaluate_sprites(core_machine* m) {
    ppu_block& p = m->ppu;
    std::memset(p.secondary_oam, 0xFF, sizeof p.secondary_oam);
    for (sprite_slot& s : p.next_sprites) clear_sprite_slot(&s);
    p.next_sprite_count = 0;
    const int line = next_line(p);
    if (line > 239) return;
    const int height = sprite_height(p);
    // The entries on the line first, one bit each, in a loop without
    // branches; then the first eight of them in order.
    uint64_t on_line = 0;
    for (int entry = 0; entry < 64; ++entry)
        on_line |= uint64_t(unsigned(line - p.oam[entry * 4] - 1) < unsigned(height)) << entry;
    const int in_range = std::popcount(on_line);
    for (; on_line != 0 && p.next_sprite_count < 8; on_line &= on_line - 1) {
        const int entry = std::countr_zero(on_line);
        const uint8_t* oam = &p.oam[entry * 4];
        sprite_slot& s = p.next_sprites[p.next_sprite_count];
        s.y = oam[0];
        s.tile = oam[1];
        s.attributes = oam[2] & 0xE3;
        s.x = oam[3];
        s.oam_index = uint8_t(entry);
        s.pattern_lo = 0;
        s.pattern_hi = 0;
        s.sprite_zero = entry == 0;
        uint8_t* copy = &p.secondary_oam[p.next_sprite_count * 4];
        copy[0] = s.y;
        copy[1] = s.tile;
        copy[2] = s.attributes;
        copy[3] = s.x;
        ++p.next_sprite_count;
    }
    if (in_range > 8) p.status |= kStatusOverflow;
}

uint16_t sprite_pattern_address(const ppu_block* p, const sprite_slot* slot, int line, bool high) {
    const int height = sprite_height(*p);
    int row = line - slot->y - 1;
    // Only a size change after the evaluation puts the row out of range.
    if (row < 0 || row >= height) row = 0;
    if (slot->attributes & 0x80) row = height - 1 - row;
    uint16_t address;
    if (height == 8) {
        address = uint16_t(((p->ctrl & kCtrlSpritePatternsHigh) ? 0x1000 : 0x0000) + 16 * slot->tile + row);
    } else {
        const int tile = (slot->tile & 0xFE) + (row >= 8 ? 1 : 0);
        address = uint16_t(((slot->tile & 1) ? 0x1000 : 0x0000) + 16 * tile + (row & 7));
    }
    return uint16_t(address + (high ? 8 : 0));
}

bool fetch_sprite_patterns(core_machine* m) {
    ppu_block& p = m->ppu;
    const int slot = (p.dot - 257) / 8;
    const int phase = (p.dot - 1) & 7;
    uint8_t byte;
    switch (phase) {
    case 0:
    case 2:
        return ppu_read(m, uint16_t(0x2000 | (p.v & 0x0FFF)), &byte);
    case 4:
    case 6: {
        const bool high = phase == 6;
        if (slot >= p.next_sprite_count) return ppu_read(m, high ? 0x1FF8 : 0x1FF0, &byte);
        sprite_slot& s = p.next_sprites[slot];
        if (!ppu_read(m, sprite_pattern_address(&p, &s, next_line(p), high), &byte)) return false;
        (high ? s.pattern_hi : s.pattern_lo) = byte;
        return true;
    }
    default:
        return true;
    }
}
