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

// What a run reads and cannot change: the mapper's pages and mirroring,
// and the background colours of $2001 and the palette.
struct memory_map {
    const uint8_t* chr[8];
    const uint8_t* nametable[4];
    uint8_t grey;
    uint8_t background_colour[16];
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
    map.grey = (m->ppu.mask & kMaskGreyscale) ? 0x30 : 0x3F;
    for (int i = 0; i < 16; ++i) map.background_colour[i] = m->ppu.palette[i] & map.grey;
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

// Byte k of kSpread[b] is bit 7 - k of b: a tile row's eight pixels of one
// bit plane, left to right.
constexpr auto kSpread = [] {
    struct table {
        uint64_t bytes[256];
    } t{};
    for (int b = 0; b < 256; ++b)
        for (int k = 0; k < 8; ++k)
            if (b & (0x80 >> k)) t.bytes[b] |= uint64_t(1) << (8 * k);
    return t;
}();

// The shifter state of one dot of a tile: what the dot shifts, draws and
// fetches, for tiles run in part (a catch-up that starts or ends inside one).
void background_dots(core_machine* m, const memory_map& map, dot_clock& c, sprite_row* row, uint32_t count) {
    ppu_block& p = m->ppu;
    for (uint32_t k = 0; k < count; ++k) {
        p.pattern_shift_lo = uint16_t(p.pattern_shift_lo << 1);
        p.pattern_shift_hi = uint16_t(p.pattern_shift_hi << 1);
        p.attr_shift_lo = uint16_t(p.attr_shift_lo << 1);
        p.attr_shift_hi = uint16_t(p.attr_shift_hi << 1);
        if (row) draw_pixel(p, p.dot - 1);
        const uint16_t v = p.v;
        switch ((p.dot - 1) & 7) {
        case 0:
            reload_background_shifters(&p);
            p.nt_latch = fetch(m, map, nametable_address(p), c);
            break;
        case 2: {
            const uint16_t address = uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
            p.attr_latch = (fetch(m, map, address, c) >> (((v >> 4) & 4) | (v & 2))) & 3;
            break;
        }
        case 4:
        case 6: {
            const bool high = ((p.dot - 1) & 7) == 6;
            const uint16_t base = (p.ctrl & kCtrlBackgroundPatternsHigh) ? 0x1000 : 0x0000;
            const uint8_t byte = fetch(m, map, uint16_t(base + 16 * p.nt_latch + ((v >> 12) & 7) + (high ? 8 : 0)), c);
            (high ? p.pattern_latch_hi : p.pattern_latch_lo) = byte;
            break;
        }
        case 7:
            increment_coarse_x(&p);
            if (p.dot == 256) increment_y(&p);
            break;
        default:
            break;
        }
        ++p.dot;
        --c.lag;
    }
}

// A whole tile, eight dots from its first in 1-249 or 321-329: the four
// fetches at their own dots, then the eight pixels at once. After the first
// dot's shift and reload, the dot k of the tile draws bit 15 - fine_x - k of
// the shifters, so the tile's pixels are one byte of each shifter.
void background_tile(core_machine* m, const memory_map& map, dot_clock& c, sprite_row* row) {
    ppu_block& p = m->ppu;
    const uint16_t v = p.v;
    const uint16_t pattern_lo = uint16_t(((p.pattern_shift_lo << 1) & 0xFF00) | p.pattern_latch_lo);
    const uint16_t pattern_hi = uint16_t(((p.pattern_shift_hi << 1) & 0xFF00) | p.pattern_latch_hi);
    const uint16_t attr_lo = uint16_t(((p.attr_shift_lo << 1) & 0xFF00) | ((p.attr_latch & 1) ? 0xFF : 0x00));
    const uint16_t attr_hi = uint16_t(((p.attr_shift_hi << 1) & 0xFF00) | ((p.attr_latch & 2) ? 0xFF : 0x00));

    const uint32_t lag = c.lag;
    dot_clock at = c;
    const uint8_t nt = fetch(m, map, uint16_t(0x2000 | (v & 0x0FFF)), at);
    at.lag = lag - 2;
    const uint16_t attr_address = uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
    const uint8_t attr = (fetch(m, map, attr_address, at) >> (((v >> 4) & 4) | (v & 2))) & 3;
    const uint16_t pattern = uint16_t(((p.ctrl & kCtrlBackgroundPatternsHigh) ? 0x1000 : 0x0000) + 16 * nt + ((v >> 12) & 7));
    at.lag = lag - 4;
    const uint8_t latch_lo = fetch(m, map, pattern, at);
    at.lag = lag - 6;
    const uint8_t latch_hi = fetch(m, map, uint16_t(pattern + 8), at);

    if (row) {
        if (row->line != p.scanline) prepare_sprite_row(p, *row);
        const int first_x = p.dot - 1;
        const uint8_t mask = p.mask;
        uint64_t index = 0;
        if ((mask & kMaskBackground) && (first_x != 0 || (mask & kMaskBackgroundLeft))) {
            const int shift = 8 - p.fine_x;
            const uint64_t lo = kSpread.bytes[(pattern_lo >> shift) & 0xFF];
            const uint64_t hi = kSpread.bytes[(pattern_hi >> shift) & 0xFF];
            const uint64_t palette = kSpread.bytes[(attr_lo >> shift) & 0xFF] | kSpread.bytes[(attr_hi >> shift) & 0xFF] << 1;
            // Transparent background pixels are index 0 whatever their palette.
            index = (lo | hi << 1 | palette << 2) & ((lo | hi) * 0x0F);
        }
        uint8_t* out = &p.picture[p.scanline * 256 + first_x];
        for (int k = 0; k < 8; ++k) out[k] = map.background_colour[(index >> (8 * k)) & 0x0F];
        if ((mask & kMaskSprites) && row->any) {
            for (int k = 0; k < 8; ++k) {
                const int x = first_x + k;
                if (row->slot[x] == kNoSlot || (x < 8 && !(mask & kMaskSpritesLeft))) continue;
                const int bg = int(index >> (8 * k)) & 0x0F;
                const sprite_slot& s = p.sprites[row->slot[x]];
                if (bg != 0 && s.sprite_zero && x < 255 && (mask & kMaskRendering) == kMaskRendering &&
                    (x >= 8 || (mask & (kMaskBackgroundLeft | kMaskSpritesLeft)) == (kMaskBackgroundLeft | kMaskSpritesLeft)))
                    p.status |= kStatusSpriteZeroHit;
                if (bg == 0 || !(s.attributes & 0x20))
                    out[k] = p.palette[palette_entry(uint16_t(0x10 + 4 * (s.attributes & 3) + row->pixel[x]))] & map.grey;
            }
        }
    }

    p.pattern_shift_lo = uint16_t(pattern_lo << 7);
    p.pattern_shift_hi = uint16_t(pattern_hi << 7);
    p.attr_shift_lo = uint16_t(attr_lo << 7);
    p.attr_shift_hi = uint16_t(attr_hi << 7);
    p.nt_latch = nt;
    p.attr_latch = attr;
    p.pattern_latch_lo = latch_lo;
    p.pattern_latch_hi = latch_hi;
    increment_coarse_x(&p);
    if (p.dot == 249) increment_y(&p);
    p.dot = uint16_t(p.dot + 8);
    c.lag = lag - 8;
}

// Dots of the sprite slots, 257-320: the line's horizontal copy and sprite
// evaluation at 257, the pre-render line's vertical copy, each slot's two
// nametable reads and pattern pair.
void sprite_dots(core_machine* m, const memory_map& map, dot_clock& c, uint32_t count) {
    ppu_block& p = m->ppu;
    const int line = p.scanline < 0 ? 0 : p.scanline + 1;
    for (uint32_t k = 0; k < count; ++k) {
        const int slot = (p.dot - 257) / 8;
        const int phase = (p.dot - 1) & 7;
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

// Dots 337-340 of lines 0-239 and the idle dot 0 after them: two nametable
// reads, then the next line.
void line_tail(core_machine* m, const memory_map& map, dot_clock& c) {
    ppu_block& p = m->ppu;
    if (p.dot == 338 || p.dot == 340) fetch(m, map, nametable_address(p), c);
    advance_position(p);
    --c.lag;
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
        // The pre-render line's dot 1 also ends vertical blank, and its tail
        // may skip a dot: those run as single dots.
        if (rendering_on(p) && line <= 239 && !(line == -1 && (dot == 1 || dot >= 337))) {
            if (!mapped) {
                map = map_of(m);
                mapped = true;
            }
            if (dot == 0) {
                p.dot = 1;
                --c.lag;
                continue;
            }
            const uint32_t in_tile = 8 - uint32_t((dot - 1) & 7);
            const uint32_t run = c.lag < in_tile ? c.lag : in_tile;
            if (dot <= 256 || (dot >= 321 && dot <= 336)) {
                sprite_row* pixels = line >= 0 && dot <= 256 ? &row : nullptr;
                if (run == 8) {
                    background_tile(m, map, c, pixels);
                } else {
                    if (pixels && row.line != line) prepare_sprite_row(p, row);
                    background_dots(m, map, c, pixels, run);
                }
                continue;
            }
            if (dot <= 320) {
                sprite_dots(m, map, c, run);
                continue;
            }
            line_tail(m, map, c);
            continue;
        }
        if (!rendering_on(p) && dot != 1 && dot != 340) {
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
