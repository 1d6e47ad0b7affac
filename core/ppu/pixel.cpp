// One pixel of the index picture: background, sprites, sprite-0 hit and
// the palette look-up.
#include "machine.h"
#include "ppu/internal.h"

void render_pixel(core_machine* m) {
    ppu_block& p = m->ppu;
    if (p.dot < 1 || p.dot > 256) return;
    const int x = p.dot - 1;
    const bool left_edge = x < 8;

    int bg = 0;
    int bg_palette = 0;
    if ((p.mask & 0x08) && (!left_edge || (p.mask & 0x02))) {
        const uint16_t bit = uint16_t(0x8000 >> p.fine_x);
        bg = ((p.pattern_shift_hi & bit) ? 2 : 0) | ((p.pattern_shift_lo & bit) ? 1 : 0);
        if (bg != 0) bg_palette = ((p.attr_shift_hi & bit) ? 2 : 0) | ((p.attr_shift_lo & bit) ? 1 : 0);
    }

    const sprite_slot* sprite = nullptr;
    int sp = 0;
    if ((p.mask & 0x10) && (!left_edge || (p.mask & 0x04))) {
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

    if (bg != 0 && sprite && sprite->sprite_zero && x < 255 && (p.mask & 0x18) == 0x18 &&
        (!left_edge || (p.mask & 0x06) == 0x06))
        p.status |= 0x40;

    int index = 0;
    if (sprite && (bg == 0 || !(sprite->attributes & 0x20)))
        index = 0x10 + 4 * (sprite->attributes & 3) + sp;
    else if (bg != 0)
        index = 4 * bg_palette + bg;

    uint8_t value = p.palette[palette_entry(uint16_t(index))] & 0x3F;
    if (p.mask & 0x01) value &= 0x30;
    p.picture[p.scanline * 256 + x] = value;
}
