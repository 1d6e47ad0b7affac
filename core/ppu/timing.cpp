// The dot clock of the picture unit: raster position, vertical blank, the
// fetch schedule of a rendered line, and the copy of the picture.
#include <cstring>

#include "machine.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

namespace {

// The fetch and pixel work of one dot on lines -1 to 239 with rendering on;
// false when a PPU memory read failed, which ends the dot where it stands.
bool render_dot(core_machine* m) {
    ppu_block& p = m->ppu;
    const int line = p.scanline;
    const int dot = p.dot;
    if ((dot >= 1 && dot <= 256) || (dot >= 321 && dot <= 336)) {
        p.pattern_shift_lo = uint16_t(p.pattern_shift_lo << 1);
        p.pattern_shift_hi = uint16_t(p.pattern_shift_hi << 1);
        p.attr_shift_lo = uint16_t(p.attr_shift_lo << 1);
        p.attr_shift_hi = uint16_t(p.attr_shift_hi << 1);
        // After the shift, so that column 0 is the first pixel of the line's
        // first tile and the background lines up with the sprites.
        if (line >= 0 && dot <= 256) render_pixel(m);
        if (!fetch_background(m)) return false;
    }
    if (dot == 256) increment_y(&p);
    if (dot == 257) {
        reload_background_shifters(&p);
        p.v = uint16_t((p.v & ~0x041F) | (p.t & 0x041F));
        evaluate_sprites(m);
    }
    if (line == -1 && dot >= 280 && dot <= 304) p.v = uint16_t((p.v & ~0x7BE0) | (p.t & 0x7BE0));
    if (dot >= 257 && dot <= 320 && !fetch_sprite_patterns(m)) return false;
    if (dot == 338 || dot == 340) {
        uint8_t scratch;
        if (!ppu_read(m, uint16_t(0x2000 | (p.v & 0x0FFF)), &scratch)) return false;
    }
    return true;
}

}  // namespace

void advance_position(ppu_block& p) {
    if (p.scanline == -1 && p.dot == 339 && p.odd_frame && rendering_on(p)) {
        p.dot = 340;  // the skipped dot: the wrap below moves to line 0 dot 0
    }
    if (++p.dot <= 340) return;
    p.dot = 0;
    ++p.scanline;
    if (p.scanline > 260) {
        ++p.frame_counter;
        p.odd_frame = (p.frame_counter & 1) != 0;
        p.scanline = -1;
        p.ready = true;
        for (sprite_slot& s : p.sprites) clear_sprite_slot(&s);
        p.sprite_count = 0;
    } else if (p.scanline <= 239) {
        std::memcpy(p.sprites, p.next_sprites, sizeof p.sprites);
        p.sprite_count = p.next_sprite_count;
    }
}

void ppu_dot(core_machine* m) {
    if (!m || trap_pending(m)) return;
    ppu_block& p = m->ppu;
    if (p.scanline == -1 && p.dot == 1) {
        p.status &= uint8_t(~kStatusFlags);
        m->cpu.nmi_pending = false;
        p.vblank_suppress = false;
    } else if (p.scanline == 241 && p.dot == 1) {
        if (!p.vblank_suppress) {
            p.status |= kStatusVblank;
            if (p.ctrl & kCtrlNmi) m->cpu.nmi_pending = true;
        }
        if (p.vblank_count < kVblankCountLimit - 1) ++p.vblank_count;
        p.vblank_suppress = false;
        p.frame_complete = true;
    }
    if (p.scanline <= 239 && rendering_on(p) && !render_dot(m)) return;
    advance_position(p);
}

bool copy_picture(const core_machine* m, uint8_t* out, uint64_t capacity) {
    if (!m || !out || capacity < CORE_PICTURE_BYTES) return false;
    std::memcpy(out, m->ppu.picture, CORE_PICTURE_BYTES);
    return true;
}
