// Steps of the picture unit shared between its timing, rendering and
// register files.
#pragma once

#include <cstdint>

#include "machine.h"

// Background or sprites enabled in $2001.
inline bool rendering_on(const ppu_block& p) { return (p.mask & 0x18) != 0; }

// Coarse X steps into the neighbouring horizontal nametable after 31.
inline void increment_coarse_x(ppu_block* p) {
    if ((p->v & 0x1F) == 0x1F)
        p->v = uint16_t((p->v & 0xFFE0) ^ 0x0400);
    else
        p->v = uint16_t(p->v + 1);
}

// Fine Y, then coarse Y: row 29 wraps into the other vertical nametable,
// rows 30-31 (attribute memory used as tiles) wrap without a flip.
inline void increment_y(ppu_block* p) {
    if ((p->v & 0x7000) != 0x7000) {
        p->v = uint16_t(p->v + 0x1000);
        return;
    }
    p->v &= 0x0FFF;
    uint16_t coarse_y = (p->v >> 5) & 0x1F;
    if (coarse_y == 29) {
        coarse_y = 0;
        p->v ^= 0x0800;
    } else if (coarse_y == 31) {
        coarse_y = 0;
    } else {
        ++coarse_y;
    }
    p->v = uint16_t((p->v & ~0x03E0) | (coarse_y << 5));
}

// Palette RAM entry of a palette address or colour index: the sprite
// backdrop entries $10/$14/$18/$1C are the background's $00/$04/$08/$0C.
inline uint8_t palette_entry(uint16_t address) {
    return (address & 0x13) == 0x10 ? uint8_t(address & 0x0F) : uint8_t(address & 0x1F);
}

inline void clear_sprite_slot(sprite_slot* s) { *s = sprite_slot{0xFF, 0, 0, 0, 0xFF, 0, 0, 0}; }

// The step of ppu.v after a $2007 access.
void increment_vram_address(core_machine* m);

// Background pipeline: the fetch of a dot in 1-256 or 321-336 (false only
// when its read failed) and the shifter reload.
bool fetch_background(core_machine* m);
void reload_background_shifters(ppu_block* p);

// Sprites: evaluation of the next line at dot 257, the pattern fetches of
// dots 257-320 (false when a read failed) and a slot's row address.
void evaluate_sprites(core_machine* m);
bool fetch_sprite_patterns(core_machine* m);
uint16_t sprite_pattern_address(const ppu_block* p, const sprite_slot* slot, int line, bool high);

// One pixel of lines 0-239 at dots 1-256, taken after the dot's shift.
void render_pixel(core_machine* m);
