// Owed dots run in bulk: a rendered line as tiles of eight dots (shifts,
// pixels and the four fetches of each tile) and sprite slots of eight dots,
// the lines and stretches that only count as one jump, the rest dot by dot.
// Each dot does exactly what ppu_dot would do at its own clocks; the mapper's
// pages and mirroring are looked up once, since nothing here can change them.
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

inline uint16_t nametable_address(const ppu_block& p) { return uint16_t(0x2000 | (p.v & 0x0FFF)); }

// Eight dots from a tile's first dot in 1-249 or 321-329: shift, pixel
// (lines 0-239, dots 1-256), fetch; increment_y after dot 256.
void background_tile(core_machine* m, const memory_map& map, dot_clock& c, bool pixels) {
    ppu_block& p = m->ppu;
    const uint16_t pattern_base = (p.ctrl & 0x10) ? 0x1000 : 0x0000;
    for (int phase = 0; phase < 8; ++phase) {
        p.pattern_shift_lo = uint16_t(p.pattern_shift_lo << 1);
        p.pattern_shift_hi = uint16_t(p.pattern_shift_hi << 1);
        p.attr_shift_lo = uint16_t(p.attr_shift_lo << 1);
        p.attr_shift_hi = uint16_t(p.attr_shift_hi << 1);
        if (pixels) draw_pixel(p, p.dot - 1);
        const uint16_t v = p.v;
        switch (phase) {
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
            p.pattern_latch_lo = fetch(m, map, uint16_t(pattern_base + 16 * p.nt_latch + ((v >> 12) & 7)), c);
            break;
        case 6:
            p.pattern_latch_hi = fetch(m, map, uint16_t(pattern_base + 16 * p.nt_latch + ((v >> 12) & 7) + 8), c);
            break;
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
    const memory_map map = map_of(m);
    dot_clock c{m->clock.ppu_dots, m->clock.cpu_cycles, count};
    while (c.lag != 0) {
        const int line = p.scanline;
        const int dot = p.dot;
        if (rendering_on(p) && line <= 239) {
            if (c.lag >= 8 && ((dot - 1) & 7) == 0) {
                // The pre-render line's dot 1 also ends vertical blank.
                if (dot >= 1 && dot <= 249 && !(line == -1 && dot == 1)) {
                    background_tile(m, map, c, line >= 0);
                    continue;
                }
                if (dot >= 257 && dot <= 313) {
                    sprite_slot_fetch(m, map, c);
                    continue;
                }
                if (dot == 321 || dot == 329) {
                    background_tile(m, map, c, false);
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
