// Picture unit entry points: power-on state only; timing, rendering and the
// registers are not built yet (the next piece of work replaces this file).
#include <cstring>

#include "machine.h"
#include "ppu.h"

void ppu_reset(core_machine* m) {
    if (!m) return;
    ppu_block& p = m->ppu;
    std::memset(&p, 0, sizeof p);
    p.scanline = -1;
    p.dot = 340;
    p.frame_counter = 1;
    p.odd_frame = true;
    std::memset(p.secondary_oam, 0xFF, sizeof p.secondary_oam);
    for (sprite_slot& s : p.sprites) s = sprite_slot{0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    for (sprite_slot& s : p.next_sprites) s = sprite_slot{0xFF, 0, 0, 0, 0xFF, 0, 0, 0};
    std::memset(p.picture, 0x0F, sizeof p.picture);
}

void ppu_dot(core_machine*) {}

bool ppu_read_register(core_machine*, uint16_t, uint8_t*) { return true; }

bool ppu_write_register(core_machine*, uint16_t, uint8_t) { return true; }

bool copy_picture(const core_machine* m, uint8_t* out, uint64_t capacity) {
    if (!m || !out || capacity < CORE_PICTURE_BYTES) return false;
    std::memcpy(out, m->ppu.picture, CORE_PICTURE_BYTES);
    return true;
}
