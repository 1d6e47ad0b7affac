// One pixel of the index picture: background, sprites, sprite-0 hit and
// the palette look-up.
#include "machine.h"
#include "ppu/internal.h"

void render_pixel(core_machine* m) {
    const ppu_block& p = m->ppu;
    if (p.dot < 1 || p.dot > 256) return;
    draw_pixel(m->ppu, p.dot - 1);
}
