// The picture unit's memory map (pattern tables, nametables, palette) and
// its power-on state.
#include <cstring>

#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

// The address is masked to 14 bits and shown to the mapper first; then below $2000 goes to a CHR
// RAM page, below $3F00 to CIRAM, the rest to palette RAM. Any failed step returns false with
// *value unwritten.
bool ppu_read(core_machine* m, uint16_t address, uint8_t* value) {
    if (!m || !value) return false;
    const uint16_t a = address & 0x3FFF;
    if (!mmc3_observe_a12(m, a)) return false;
    if (a < 0x2000) {
        uint8_t page;
        if (!resolve_chr_page(m, a, &page)) return false;
        *value = m->chr_ram[page * 1024 + (a & 0x03FF)];
    } else if (a < 0x3F00) {
        uint16_t offset;
        if (!resolve_ciram(m, a, &offset)) return false;
        *value = m->ciram[offset];
    } else {
        *value = m->ppu.palette[palette_entry(a)];
    }
    return true;
}

void ppu_reset(core_machine* m) {
    if (!m) return;
    ppu_block& p = m->ppu;
    std::memset(&p, 0, sizeof p);
    // The position starts at line -1, dot 340; sprite slots and secondary OAM start as 0xFF, every
    // picture byte as 0x0F.
    p.scanline = -1;
    p.dot = 340;
    p.frame_counter = 1;
    p.odd_frame = true;
    std::memset(p.secondary_oam, 0xFF, sizeof p.secondary_oam);
    for (sprite_slot& s : p.sprites) clear_sprite_slot(&s);
    for (sprite_slot& s : p.next_sprites) clear_sprite_slot(&s);
    std::memset(p.picture, 0x0F, sizeof p.picture);
}
