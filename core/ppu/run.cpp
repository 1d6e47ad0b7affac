// Owed dots run in bulk: a rendered line as tiles of eight dots (shifts,
// pixels and the four fetches of each tile) and sprite slots of eight dots,
// the lines and stretches that only count as one jump, the rest dot by dot.
// Each dot does exactly what ppu_dot would do at its own clocks. What a run
// reads but cannot change (the mapper's pages and mirroring, the background
// colours, a line's sprite pixels) is worked out again only when its source
// changed: catch-ups are frequent and mostly short.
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

// The mapper's pages and mirroring as pointers, for one run: nothing in it
// can change them.
struct memory_map {
    const uint8_t* chr[8];
    const uint8_t* nametable[4];
};

memory_map map_of(core_machine* m) {
    ppu_run_view& w = m->ppu_view;
    const mmc3_block& r = m->mmc3;
    if (!w.map_valid || w.bank_select != r.bank_select || w.mirroring != r.mirroring ||
        std::memcmp(w.chr_registers, r.r, sizeof w.chr_registers) != 0) {
        for (int slot = 0; slot < 8; ++slot) resolve_chr_page(m, uint16_t(slot * 0x400), &w.chr_page[slot]);
        for (int quarter = 0; quarter < 4; ++quarter)
            resolve_ciram(m, uint16_t(0x2000 + quarter * 0x400), &w.nametable_offset[quarter]);
        w.bank_select = r.bank_select;
        w.mirroring = r.mirroring;
        std::memcpy(w.chr_registers, r.r, sizeof w.chr_registers);
        w.map_valid = true;
    }
    memory_map map;
    for (int slot = 0; slot < 8; ++slot) map.chr[slot] = m->chr_ram + w.chr_page[slot] * 1024;
    for (int quarter = 0; quarter < 4; ++quarter) map.nametable[quarter] = m->ciram + w.nametable_offset[quarter];
    return map;
}

// The colours of background pixel pairs under $2001's greyscale.
const uint8_t (*background_colours(core_machine* m))[2] {
    ppu_run_view& w = m->ppu_view;
    const ppu_block& p = m->ppu;
    const uint8_t greyscale = p.mask & kMaskGreyscale;
    if (!w.colours_valid || w.greyscale != greyscale || std::memcmp(w.palette, p.palette, sizeof w.palette) != 0) {
        const uint8_t grey = greyscale ? 0x30 : 0x3F;
        for (int i = 0; i < 16; ++i) w.background_colour[i] = p.palette[i] & grey;
        for (int i = 0; i < 256; ++i) {
            w.colour_pair[i][0] = w.background_colour[i & 0x0F];
            w.colour_pair[i][1] = w.background_colour[i >> 4];
        }
        std::memcpy(w.palette, p.palette, sizeof w.palette);
        w.greyscale = greyscale;
        w.colours_valid = true;
    }
    return w.colour_pair;
}

// Rendering reads, of the pattern tables or the nametables (never the
// palette). Inlined by force: four of them run per tile.
[[gnu::always_inline]] inline uint8_t fetch_pattern(core_machine* m, const memory_map& map, uint16_t address,
                                                    const dot_clock& c) {
    mmc3_see_a12(m, address, c.dot(), c.cycle());
    return map.chr[(address >> 10) & 7][address & 0x3FF];
}

[[gnu::always_inline]] inline uint8_t fetch_nametable(core_machine* m, const memory_map& map, uint16_t address,
                                                      const dot_clock& c) {
    mmc3_see_a12(m, address, c.dot(), c.cycle());
    return map.nametable[(address >> 10) & 3][address & 0x3FF];
}

constexpr uint8_t kNoSlot = 0xFF;

// The first opaque sprite pixel of each column of the current line, in slot
// order, from the slots' pattern bytes; null for a line without sprites.
const ppu_run_view* sprite_row(core_machine* m) {
    const ppu_block& p = m->ppu;
    if (p.sprite_count == 0) return nullptr;
    ppu_run_view& w = m->ppu_view;
    if (w.row_valid && w.sprite_count == p.sprite_count && std::memcmp(w.sprites, p.sprites, sizeof w.sprites) == 0)
        return &w;
    std::memset(w.sprite_slot_of, kNoSlot, sizeof w.sprite_slot_of);
    // The later slots first, so that an earlier one covers them.
    for (int i = p.sprite_count - 1; i >= 0; --i) {
        const sprite_slot& s = p.sprites[i];
        for (int offset = 0; offset < 8 && s.x + offset <= 255; ++offset) {
            const int shift = (s.attributes & 0x40) ? offset : 7 - offset;
            const int pixel = (((s.pattern_hi >> shift) & 1) << 1) | ((s.pattern_lo >> shift) & 1);
            if (pixel == 0) continue;
            w.sprite_slot_of[s.x + offset] = uint8_t(i);
            w.sprite_pixel[s.x + offset] = uint8_t(pixel);
        }
    }
    std::memcpy(w.sprites, p.sprites, sizeof w.sprites);
    w.sprite_count = p.sprite_count;
    w.row_valid = true;
    return &w;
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

// The sprites over `count` pixels `out` of a tile from column first_x, and
// the sprite-0 hit; `index` holds the background indices, a byte each.
void sprite_pixels(core_machine* m, const ppu_run_view& row, int first_x, uint32_t count, uint64_t index,
                   uint8_t* out) {
    ppu_block& p = m->ppu;
    const uint8_t mask = p.mask;
    const uint8_t grey = (mask & kMaskGreyscale) ? 0x30 : 0x3F;
    for (uint32_t k = 0; k < count; ++k) {
        const int x = first_x + int(k);
        if (row.sprite_slot_of[x] == kNoSlot || (x < 8 && !(mask & kMaskSpritesLeft))) continue;
        const int bg = int(index >> (8 * k)) & 0x0F;
        const sprite_slot& s = p.sprites[row.sprite_slot_of[x]];
        if (bg != 0 && s.sprite_zero && x < 255 && (mask & kMaskRendering) == kMaskRendering &&
            (x >= 8 || (mask & (kMaskBackgroundLeft | kMaskSpritesLeft)) == (kMaskBackgroundLeft | kMaskSpritesLeft)))
            p.status |= kStatusSpriteZeroHit;
        if (bg == 0 || !(s.attributes & 0x20))
            out[k] = p.palette[palette_entry(uint16_t(0x10 + 4 * (s.attributes & 3) + row.sprite_pixel[x]))] & grey;
    }
}

// `count` dots of one tile in 1-256 or 321-336, from the dot at p.dot: the
// fetches at their own dots, then the pixels at once (with `pixels`;
// `colours` and `row`, null for no sprite pixels, are the line's). After
// the first dot's shift (and, first in the tile, the reload), dot j of the
// span draws bit 15 - fine_x - j of each shifter, so the span's pixels are
// one byte of each.
void background_span(core_machine* m, const memory_map& map, dot_clock& c, uint32_t count, bool pixels,
                     const uint8_t (*colours)[2], const ppu_run_view* row) {
    ppu_block& p = m->ppu;
    const int first = (p.dot - 1) & 7;
    const int last = first + int(count) - 1;
    uint16_t pattern_lo = uint16_t(p.pattern_shift_lo << 1);
    uint16_t pattern_hi = uint16_t(p.pattern_shift_hi << 1);
    uint16_t attr_lo = uint16_t(p.attr_shift_lo << 1);
    uint16_t attr_hi = uint16_t(p.attr_shift_hi << 1);
    if (first == 0) {
        pattern_lo = uint16_t((pattern_lo & 0xFF00) | p.pattern_latch_lo);
        pattern_hi = uint16_t((pattern_hi & 0xFF00) | p.pattern_latch_hi);
        attr_lo = uint16_t((attr_lo & 0xFF00) | ((p.attr_latch & 1) ? 0xFF : 0x00));
        attr_hi = uint16_t((attr_hi & 0xFF00) | ((p.attr_latch & 2) ? 0xFF : 0x00));
    }

    const uint16_t v = p.v;
    const uint32_t lag = c.lag;
    dot_clock at = c;
    // Whether the span holds the tile's dot `phase`; if so, `at` is its clock.
    const auto runs = [&](int phase) {
        if (phase < first || phase > last) return false;
        at.lag = lag - uint32_t(phase - first);
        return true;
    };
    if (runs(0)) p.nt_latch = fetch_nametable(m, map, uint16_t(0x2000 | (v & 0x0FFF)), at);
    if (runs(2)) {
        const uint16_t address = uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
        p.attr_latch = (fetch_nametable(m, map, address, at) >> (((v >> 4) & 4) | (v & 2))) & 3;
    }
    const uint16_t pattern =
        uint16_t(((p.ctrl & kCtrlBackgroundPatternsHigh) ? 0x1000 : 0x0000) + 16 * p.nt_latch + ((v >> 12) & 7));
    if (runs(4)) p.pattern_latch_lo = fetch_pattern(m, map, pattern, at);
    if (runs(6)) p.pattern_latch_hi = fetch_pattern(m, map, uint16_t(pattern + 8), at);

    if (pixels) {
        const int first_x = p.dot - 1;
        const uint8_t mask = p.mask;
        uint64_t index = 0;
        if ((mask & kMaskBackground) && (first_x >= 8 || (mask & kMaskBackgroundLeft))) {
            const int shift = 8 - p.fine_x;
            const uint64_t lo = kSpread.bytes[(pattern_lo >> shift) & 0xFF];
            const uint64_t hi = kSpread.bytes[(pattern_hi >> shift) & 0xFF];
            const uint64_t palette =
                kSpread.bytes[(attr_lo >> shift) & 0xFF] | kSpread.bytes[(attr_hi >> shift) & 0xFF] << 1;
            // Transparent background pixels are index 0 whatever their palette.
            index = (lo | hi << 1 | palette << 2) & ((lo | hi) * 0x0F);
        }
        uint8_t* out = &p.picture[p.scanline * 256 + first_x];
        if (count == 8) {
            // Byte 2j of pairs: the index of pixel 2j plus 16 times that of 2j + 1.
            const uint64_t pairs = index | index >> 4;
            for (int j = 0; j < 4; ++j) std::memcpy(out + 2 * j, colours[(pairs >> (16 * j)) & 0xFF], 2);
        } else {
            for (uint32_t j = 0; j < count; ++j) out[j] = colours[(index >> (8 * j)) & 0x0F][0];
        }
        if (row) sprite_pixels(m, *row, first_x, count, index, out);
    }

    p.pattern_shift_lo = uint16_t(pattern_lo << (count - 1));
    p.pattern_shift_hi = uint16_t(pattern_hi << (count - 1));
    p.attr_shift_lo = uint16_t(attr_lo << (count - 1));
    p.attr_shift_hi = uint16_t(attr_hi << (count - 1));
    if (last == 7) {
        increment_coarse_x(&p);
        if (p.dot + 7 - first == 256) increment_y(&p);
    }
    p.dot = uint16_t(p.dot + count);
    c.lag = lag - count;
}

// The line's horizontal copy and sprite evaluation at dot 257.
void start_sprite_fetches(core_machine* m) {
    ppu_block& p = m->ppu;
    reload_background_shifters(&p);
    p.v = uint16_t((p.v & ~0x041F) | (p.t & 0x041F));
    evaluate_sprites(m);
}

// The pattern address of one of a slot's two reads: the dummy tile $FF for
// an empty slot.
inline uint16_t slot_pattern_address(const ppu_block& p, int slot, bool high) {
    const int line = p.scanline < 0 ? 0 : p.scanline + 1;
    if (slot < p.next_sprite_count) return sprite_pattern_address(&p, &p.next_sprites[slot], line, high);
    return high ? 0x1FF8 : 0x1FF0;
}

// Dots of the sprite slots, 257-320, run one by one: a catch-up that starts
// or ends inside a slot, and the pre-render line with its vertical copy.
void sprite_dots(core_machine* m, const memory_map& map, dot_clock& c, uint32_t count) {
    ppu_block& p = m->ppu;
    for (uint32_t k = 0; k < count; ++k) {
        const int slot = (p.dot - 257) / 8;
        const int phase = (p.dot - 1) & 7;
        if (p.dot == 257) start_sprite_fetches(m);
        if (p.scanline == -1 && p.dot >= 280 && p.dot <= 304) p.v = uint16_t((p.v & ~0x7BE0) | (p.t & 0x7BE0));
        if (phase == 0 || phase == 2) {
            fetch_nametable(m, map, nametable_address(p), c);
        } else if (phase == 4 || phase == 6) {
            const bool high = phase == 6;
            const uint8_t byte = fetch_pattern(m, map, slot_pattern_address(p, slot, high), c);
            if (slot < p.next_sprite_count) (high ? p.next_sprites[slot].pattern_hi : p.next_sprites[slot].pattern_lo) = byte;
        }
        ++p.dot;
        --c.lag;
    }
}

// A whole sprite slot of lines 0-239: two nametable reads and the pattern
// pair, each at its own dot.
void sprite_slot_fetch(core_machine* m, const memory_map& map, dot_clock& c) {
    ppu_block& p = m->ppu;
    const int slot = (p.dot - 257) / 8;
    if (p.dot == 257) start_sprite_fetches(m);
    const uint32_t lag = c.lag;
    dot_clock at = c;
    fetch_nametable(m, map, nametable_address(p), at);
    at.lag = lag - 2;
    fetch_nametable(m, map, nametable_address(p), at);
    at.lag = lag - 4;
    const uint8_t lo = fetch_pattern(m, map, slot_pattern_address(p, slot, false), at);
    at.lag = lag - 6;
    const uint8_t hi = fetch_pattern(m, map, slot_pattern_address(p, slot, true), at);
    if (slot < p.next_sprite_count) {
        p.next_sprites[slot].pattern_lo = lo;
        p.next_sprites[slot].pattern_hi = hi;
    }
    p.dot = uint16_t(p.dot + 8);
    c.lag = lag - 8;
}

// Dots 337-340 of lines 0-239: two nametable reads, then the next line.
void line_tail(core_machine* m, const memory_map& map, dot_clock& c) {
    ppu_block& p = m->ppu;
    if (p.dot == 338 || p.dot == 340) fetch_nametable(m, map, nametable_address(p), c);
    advance_position(p);
    --c.lag;
}

}  // namespace

void ppu_run_dots(core_machine* m, uint32_t count) {
    ppu_block& p = m->ppu;
    // Looked up at the first dot that reads memory, and the line's pixel
    // sources at its first whole tile.
    memory_map map;
    bool mapped = false;
    const uint8_t(*colours)[2] = nullptr;
    const ppu_run_view* row = nullptr;
    int row_line = -2;
    dot_clock c{m->clock.ppu_dots, m->clock.cpu_cycles, count};
    while (c.lag != 0) {
        const int line = p.scanline;
        const int dot = p.dot;
        // The pre-render line's dot 1 also ends vertical blank, and its tail
        // may skip a dot: those run as single dots.
        if (rendering_on(p) && line <= 239 && !(line == -1 && (dot == 1 || dot >= 337))) {
            if (dot == 0) {
                p.dot = 1;
                --c.lag;
                continue;
            }
            if (!mapped) {
                map = map_of(m);
                mapped = true;
            }
            const uint32_t in_tile = 8 - uint32_t((dot - 1) & 7);
            const uint32_t run = c.lag < in_tile ? c.lag : in_tile;
            if (dot <= 256 || (dot >= 321 && dot <= 336)) {
                const bool pixels = line >= 0 && dot <= 256;
                if (pixels && row_line != line) {
                    if (!colours) colours = background_colours(m);
                    row = (p.mask & kMaskSprites) ? sprite_row(m) : nullptr;
                    row_line = line;
                }
                background_span(m, map, c, run, pixels, colours, row);
                continue;
            }
            if (dot <= 320) {
                if (run == 8 && line >= 0)
                    sprite_slot_fetch(m, map, c);
                else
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
