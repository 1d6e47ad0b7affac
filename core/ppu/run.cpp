// Owed dots run in bulk: a rendered line as tiles of eight dots (shifts,
// pixels and the four fetches of each tile) and sprite slots of eight dots,
// the lines and stretches that only count as one jump, the rest dot by dot.
// Each dot does exactly what ppu_dot would do at its own clocks; the mapper's
// pages and mirroring are looked up once, since nothing here can change them.
#include <cstring>

#include "cartridge/mmc3.h"
#include "machine.h"
#include "ppu/internal.h"
#include "ppu/ppu.h"

namespace {

// The clocks of the dot being run: `lag` dots before the machine's clocks.
struct dot_clock {
    uint64_t dots_end;
    uint64_t cycles_end;
    uint32_t lag;
    uint64_t dot() const { return dots_end - lag; }
    uint64_t cycle() const { return cycles_end - (lag - 1) / 3; }
};

struct memory_map {
    const uint8_t* chr[8];
    const uint8_t* nametable[4];
};

memory_map map_of(core_machine* m) {
    memory_map map{};
    for (int slot = 0; slot < 8; ++slot) {
        uint8_t page = 0;
        resolve_chr_page(m, uint16_t(slot * 0x400), &page);
        map.chr[slot] = m->chr_ram + page * 1024;
    }
    for (int quarter = 0; quarter < 4; ++quarter) {
        uint16_t offset = 0;
        resolve_ciram(m, uint16_t(0x2000 + quarter * 0x400), &offset);
        map.nametable[quarter] = m->ciram + offset;
    }
    return map;
}

// A rendering read: pattern tables or nametables, never the palette.
inline uint8_t fetch(core_machine* m, const memory_map& map, uint16_t address, const dot_clock& c) {
    mmc3_see_a12(m, address, c.dot(), c.cycle());
    if (address < 0x2000) return map.chr[address >> 10][address & 0x3FF];
    return map.nametable[(address >> 10) & 3][address & 0x3FF];
}

// The first opaque sprite pixel of each column of the line, in slot order,
// worked out once per line from the slots' pattern bytes.
struct sprite_row {
    int line;
    bool any;
    uint8_t slot[256];
    uint8_t pixel[256];
};

constexpr uint8_t kNoSlot = 0xFF;

void prepare_sprite_row(const ppu_block& p, sprite_row& row) {
    row.line = p.scanline;
    row.any = p.sprite_count != 0;
    if (!row.any) return;
    std::memset(row.slot, kNoSlot, sizeof row.slot);
    // The later slots first, so that an earlier one covers them.
    for (int i = p.sprite_count - 1; i >= 0; --i) {
        const sprite_slot& s = p.sprites[i];
        for (int offset = 0; offset < 8 && s.x + offset <= 255; ++offset) {
            const int shift = (s.attributes & 0x40) ? offset : 7 - offset;
            const int pixel = (((s.pattern_hi >> shift) & 1) << 1) | ((s.pattern_lo >> shift) & 1);
            if (pixel == 0) continue;
            row.slot[s.x + offset] = uint8_t(i);
            row.pixel[s.x + offset] = uint8_t(pixel);
        }
    }
}

inline uint16_t nametable_address(const ppu_block& p) { return uint16_t(0x2000 | (p.v & 0x0FFF)); }

// Eight dots from a tile's first dot in 1-249 or 321-329: shift, pixel
// (lines 0-239, dots 1-256), fetch; increment_y after dot 256. The shifters
// and latches live in locals meanwhile: picture and mapper stores could
// alias them.
void background_tile(core_machine* m, const memory_map& map, dot_clock& c, sprite_row* row) {
    ppu_block& p = m->ppu;
    const bool pixels = row != nullptr;
    if (pixels && row->line != p.scanline) prepare_sprite_row(p, *row);
    const uint16_t pattern_base = (p.ctrl & kCtrlBackgroundPatternsHigh) ? 0x1000 : 0x0000;
    const uint8_t mask = p.mask;
    const int fine = 15 - p.fine_x;
    const bool background_shown = mask & kMaskBackground;
    const bool sprites_shown = (mask & kMaskSprites) && pixels && row->any;
    const uint8_t grey = (mask & kMaskGreyscale) ? 0x30 : 0x3F;
    const int first_x = p.dot - 1;
    uint16_t pattern_lo = p.pattern_shift_lo, pattern_hi = p.pattern_shift_hi;
    uint16_t attr_lo = p.attr_shift_lo, attr_hi = p.attr_shift_hi;
    uint8_t nt = p.nt_latch, attr = p.attr_latch, latch_lo = p.pattern_latch_lo, latch_hi = p.pattern_latch_hi;
    uint16_t v = p.v;
    for (int phase = 0; phase < 8; ++phase) {
        pattern_lo = uint16_t(pattern_lo << 1);
        pattern_hi = uint16_t(pattern_hi << 1);
        attr_lo = uint16_t(attr_lo << 1);
        attr_hi = uint16_t(attr_hi << 1);
        if (pixels) {
            const int x = first_x + phase;
            const bool left_edge = x < 8;
            int bg = 0;
            int bg_palette = 0;
            if (background_shown && (!left_edge || (mask & kMaskBackgroundLeft))) {
                bg = (((pattern_hi >> fine) & 1) << 1) | ((pattern_lo >> fine) & 1);
                bg_palette = (((attr_hi >> fine) & 1) << 1) | ((attr_lo >> fine) & 1);
            }
            int index = bg != 0 ? 4 * bg_palette + bg : 0;
            if (sprites_shown && row->slot[x] != kNoSlot && (!left_edge || (mask & kMaskSpritesLeft))) {
                const sprite_slot& s = p.sprites[row->slot[x]];
                if (bg != 0 && s.sprite_zero && x < 255 && (mask & kMaskRendering) == kMaskRendering &&
                    (!left_edge || (mask & (kMaskBackgroundLeft | kMaskSpritesLeft)) == (kMaskBackgroundLeft | kMaskSpritesLeft)))
                    p.status |= kStatusSpriteZeroHit;
                if (bg == 0 || !(s.attributes & 0x20)) index = 0x10 + 4 * (s.attributes & 3) + row->pixel[x];
            }
            p.picture[p.scanline * 256 + x] = p.palette[palette_entry(uint16_t(index))] & grey;
        }
        switch (phase) {
        case 0:
            pattern_lo = uint16_t((pattern_lo & 0xFF00) | latch_lo);
            pattern_hi = uint16_t((pattern_hi & 0xFF00) | latch_hi);
            attr_lo = uint16_t((attr_lo & 0xFF00) | ((attr & 1) ? 0xFF : 0x00));
            attr_hi = uint16_t((attr_hi & 0xFF00) | ((attr & 2) ? 0xFF : 0x00));
            nt = fetch(m, map, uint16_t(0x2000 | (v & 0x0FFF)), c);
            break;
        case 2: {
            const uint16_t address = uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
            attr = (fetch(m, map, address, c) >> (((v >> 4) & 4) | (v & 2))) & 3;
            break;
        }
        case 4:
            latch_lo = fetch(m, map, uint16_t(pattern_base + 16 * nt + ((v >> 12) & 7)), c);
            break;
        case 6:
            latch_hi = fetch(m, map, uint16_t(pattern_base + 16 * nt + ((v >> 12) & 7) + 8), c);
            break;
        case 7:
            p.v = v;
            increment_coarse_x(&p);
            if (first_x + 8 == 256) increment_y(&p);
            v = p.v;
            break;
        default:
            break;
        }
        --c.lag;
    }
    p.pattern_shift_lo = pattern_lo;
    p.pattern_shift_hi = pattern_hi;
    p.attr_shift_lo = attr_lo;
    p.attr_shift_hi = attr_hi;
    p.nt_latch = nt;
    p.attr_latch = attr;
    p.pattern_latch_lo = latch_lo;
    p.pattern_latch_hi = latch_hi;
    p.v = v;
    p.dot = uint16_t(p.dot + 8);
}

// Eight dots of one sprite slot, dots 257-320: the line's horizontal copy
// and sprite evaluation at 257, the pre-render line's vertical copy, two
// nametable reads and the slot's pattern pair.
void sprite_slot_fetch(core_machine* m, const memory_map& map, dot_clock& c) {
    ppu_block& p = m->ppu;
    const int slot = (p.dot - 257) / 8;
    const int line = p.scanline < 0 ? 0 : p.scanline + 1;
    for (int phase = 0; phase < 8; ++phase) {
        if (p.dot == 257) {
            reload_background_shifters(&p);
            p.v = uint16_t((p.v & ~0x041F) | (p.t & 0x041F));
            evaluate_sprites(m);
        }
        if (p.scanline == -1 && p.dot >= 280 && p.dot <= 304) p.v = uint16_t((p.v & ~0x7BE0) | (p.t & 0x7BE0));
        if (phase == 0 || phase == 2) {
            fetch(m, map, nametable_address(p), c);
        } else if (phase == 4 || phase == 6) {
            const bool high = phase == 6;
            if (slot < p.next_sprite_count) {
                sprite_slot& s = p.next_sprites[slot];
                const uint8_t byte = fetch(m, map, sprite_pattern_address(&p, &s, line, high), c);
                (high ? s.pattern_hi : s.pattern_lo) = byte;
            } else {
                fetch(m, map, high ? 0x1FF8 : 0x1FF0, c);
            }
        }
        ++p.dot;
        --c.lag;
    }
}

}  // namespace

void ppu_run_dots(core_machine* m, uint32_t count) {
    ppu_block& p = m->ppu;
    // Looked up at the first bulk stretch: short catch-ups run single dots.
    memory_map map;
    bool mapped = false;
    sprite_row row;
    row.line = -2;
    dot_clock c{m->clock.ppu_dots, m->clock.cpu_cycles, count};
    while (c.lag != 0) {
        const int line = p.scanline;
        const int dot = p.dot;
        if (rendering_on(p) && line <= 239) {
            if (c.lag >= 8 && ((dot - 1) & 7) == 0 && dot <= 329) {
                if (!mapped) {
                    map = map_of(m);
                    mapped = true;
                }
                // The pre-render line's dot 1 also ends vertical blank.
                if (dot >= 1 && dot <= 249 && !(line == -1 && dot == 1)) {
                    background_tile(m, map, c, line >= 0 ? &row : nullptr);
                    continue;
                }
                if (dot >= 257 && dot <= 313) {
                    sprite_slot_fetch(m, map, c);
                    continue;
                }
                if (dot == 321 || dot == 329) {
                    background_tile(m, map, c, nullptr);
                    continue;
                }
            }
        } else if (dot != 1 && dot != 340) {
            // Nothing but the count until dot 1 or the line's last dot.
            uint32_t run = dot < 1 ? uint32_t(1 - dot) : uint32_t(340 - dot);
            if (run > c.lag) run = c.lag;
            p.dot = uint16_t(p.dot + run);
            c.lag -= run;
            continue;
        }
        m->clock.ppu_dots = c.dot();
        m->clock.cpu_cycles = c.cycle();
        ppu_dot(m);
        --c.lag;
    }
    m->clock.ppu_dots = c.dots_end;
    m->clock.cpu_cycles = c.cycles_end;
}
