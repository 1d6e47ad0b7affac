// Steps of the picture unit shared between its timing, rendering and
// register files.
#pragma once

#include <cstdint>

#include "machine.h"
#include "ppu/bits.h"

// Background or sprites enabled in $2001.
inline bool rendering_on(const ppu_block& p) { return (p.mask & kMaskRendering) != 0; }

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
inline void reload_background_shifters(ppu_block* p) {
    p->pattern_shift_lo = uint16_t((p->pattern_shift_lo & 0xFF00) | p->pattern_latch_lo);
    p->pattern_shift_hi = uint16_t((p->pattern_shift_hi & 0xFF00) | p->pattern_latch_hi);
    p->attr_shift_lo = uint16_t((p->attr_shift_lo & 0xFF00) | ((p->attr_latch & 1) ? 0xFF : 0x00));
    p->attr_shift_hi = uint16_t((p->attr_shift_hi & 0xFF00) | ((p->attr_latch & 2) ? 0xFF : 0x00));
}

// Sprites: evaluation of the next line at dot 257, the pattern fetches of
// dots 257-320 (false when a read failed) and a slot's row address.
void evaluate_sprites(core_machine* m);
bool fetch_sprite_patterns(core_machine* m);
uint16_t sprite_pattern_address(const ppu_block* p, const sprite_slot* slot, int line, bool high);

// The raster position after a dot: the pre-render line's skipped dot, the
// next line with its sprites, the next frame.
void advance_position(ppu_block& p);

// Runs `count` owed dots, the last of them at the machine's clocks, while
// every mapper value that rendering needs is known and no trap is pending.
void ppu_run_dots(core_machine* m, uint32_t count);

// The pixel of column x on the current line, from the shifters as they
// stand after the dot's shift.
inline void draw_pixel(ppu_block& p, int x) {
    const bool left_edge = x < 8;

    int bg = 0;
    int bg_palette = 0;
    if ((p.mask & kMaskBackground) && (!left_edge || (p.mask & kMaskBackgroundLeft))) {
        const int shift = 15 - p.fine_x;
        bg = (((p.pattern_shift_hi >> shift) & 1) << 1) | ((p.pattern_shift_lo >> shift) & 1);
        bg_palette = (((p.attr_shift_hi >> shift) & 1) << 1) | ((p.attr_shift_lo >> shift) & 1);
    }

    const sprite_slot* sprite = nullptr;
    int sp = 0;
    if (p.sprite_count != 0 && (p.mask & kMaskSprites) && (!left_edge || (p.mask & kMaskSpritesLeft))) {
        for (int i = 0; i < p.sprite_count; ++i) {
            const sprite_slot& s = p.sprites[i];
            const int offset = x - s.x;
            if (offset < 0 || offset >= 8) continue;
            const int shift = (s.attributes & 0x40) ? offset : 7 - offset;
            const int pixel = (((s.pattern_hi >> shift) & 1) << 1) | ((s.pattern_lo >> shift) & 1);
            if (pixel != 0) {
                sprite = &s;
                sp = pixel;
                break;
            }
        }
    }

    if (bg != 0 && sprite && sprite->sprite_zero && x < 255 && (p.mask & kMaskRendering) == kMaskRendering &&
        (!left_edge || (p.mask & (kMaskBackgroundLeft | kMaskSpritesLeft)) == (kMaskBackgroundLeft | kMaskSpritesLeft)))
        p.status |= kStatusSpriteZeroHit;

    int index = 0;
    if (sprite && (bg == 0 || !(sprite->attributes & 0x20)))
        index = 0x10 + 4 * (sprite->attributes & 3) + sp;
    else if (bg != 0)
        index = 4 * bg_palette + bg;

    p.picture[p.scanline * 256 + x] = p.palette[palette_entry(uint16_t(index))] & ((p.mask & kMaskGreyscale) ? 0x30 : 0x3F);
}

// One pixel of lines 0-239 at dots 1-256, taken after the dot's shift.
void render_pixel(core_machine* m);
