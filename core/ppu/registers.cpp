// The CPU's view of the picture unit: $2000-$2007 and their mirrors.
#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

namespace {

// True while rendering is enabled and the line lies in first..239; a first of -1 takes in the
// pre-render line.
inline bool rendering_line(const ppu_block& p, int first) {
    return rendering_on(p) && p.scanline >= first && p.scanline <= 239;
}

uint8_t read_status(core_machine* m) {
    ppu_block& p = m->ppu;
    // One dot before vertical blank: the flag and its NMI never come.
    if (p.scanline == 241 && p.dot == 0) p.vblank_suppress = true;
    // The flag bits come from status and the low five bits from io_latch, which the read then
    // refreshes.
    const uint8_t value = uint8_t((p.status & kStatusFlags) | (p.io_latch & 0x1F));
    // A status read resets the $2005/$2006 write toggle, clears vertical blank and drops any
    // pending NMI.
    p.w = false;
    p.status &= uint8_t(~kStatusVblank);
    p.io_latch = value;
    m->cpu.nmi_pending = false;
    return value;
}

// False when the PPU memory read failed; nothing of the read is then kept.
bool read_data(core_machine* m, uint8_t* value) {
    ppu_block& p = m->ppu;
    // Before the unit is ready, a data read returns 0, clears the latch and counts as success.
    if (!p.ready) {
        p.io_latch = 0;
        *value = 0;
        return true;
    }
    const uint16_t a = p.v & 0x3FFF;
    uint8_t result;
    // Buffered: the caller gets the previous byte, and the fresh one waits for the next read.
    if (a < 0x3F00) {
        uint8_t fresh;
        if (!ppu_read(m, a, &fresh)) return false;
        result = p.read_buffer;
        p.read_buffer = fresh;
    } else {
        // Palette bytes come at once; the buffer takes the nametable byte
        // that the palette covers.
        uint8_t colour, below;
        if (!ppu_read(m, a, &colour)) return false;
        // For example, $3F05 reads $2F05 into the buffer; the result keeps io_latch's top two
        // bits.
        if (!ppu_read(m, uint16_t((a - 0x1000) & 0x3FFF), &below)) return false;
        result = uint8_t((p.io_latch & 0xC0) | (colour & 0x3F));
        p.read_buffer = below;
    }
    increment_vram_address(m);
    p.io_latch = result;
    *value = result;
    return true;
}

// Routes like ppu_read; palette entries keep six bits, and v steps only after a successful store.
bool write_data(core_machine* m, uint8_t value) {
    ppu_block& p = m->ppu;
    const uint16_t a = p.v & 0x3FFF;
    if (!mmc3_observe_a12(m, a)) return false;
    if (a < 0x2000) {
        uint8_t page;
        if (!resolve_chr_page(m, a, &page)) return false;
        m->chr_ram[page * 1024 + (a & 0x03FF)] = value;
    } else if (a < 0x3F00) {
        uint16_t offset;
        if (!resolve_ciram(m, a, &offset)) return false;
        m->ciram[offset] = value;
    } else {
        p.palette[palette_entry(a)] = value & 0x3F;
    }
    increment_vram_address(m);
    return true;
}

void write_ctrl(core_machine* m, uint8_t value) {
    ppu_block& p = m->ppu;
    const uint8_t previous = p.ctrl;
    p.ctrl = value;
    // The value's low two bits select the nametable in t bits 10-11.
    p.t = uint16_t((p.t & ~0x0C00) | ((value & 3) << 10));
    // Clearing NMI enable drops a pending NMI; a clear-to-set change while vertical blank is
    // flagged raises one.
    if (!(value & kCtrlNmi))
        m->cpu.nmi_pending = false;
    else if (!(previous & kCtrlNmi) && (p.status & kStatusVblank))
        m->cpu.nmi_pending = true;
}

void write_oam_data(ppu_block& p, uint8_t value) {
    // During rendering lines the byte is not stored, and oam_addr jumps to the next sprite's
    // start: 0x05 becomes 0x08.
    if (rendering_line(p, -1)) {
        p.oam_addr = uint8_t((p.oam_addr + 4) & 0xFC);
        return;
    }
    // Byte 2 of each sprite keeps only the bits in 0xE3.
    p.oam[p.oam_addr] = (p.oam_addr & 3) == 2 ? uint8_t(value & 0xE3) : value;
    ++p.oam_addr;
}

void write_scroll(ppu_block& p, uint8_t value) {
    // The first write sets fine X and coarse X; the second puts fine Y into bits 12-14 and coarse
    // Y into bits 5-9. For 0x7D, fine is 5 and coarse is 15.
    if (!p.w) {
        p.fine_x = value & 7;
        p.t = uint16_t((p.t & ~0x001F) | (value >> 3));
    } else {
        p.t = uint16_t((p.t & ~0x73E0) | ((value & 7) << 12) | ((value >> 3) << 5));
    }
    p.w = !p.w;
}

// The first write puts six bits into t bits 8-13 and clears bit 14; the second sets the low byte,
// then copies t to v.
void write_address(ppu_block& p, uint8_t value) {
    if (!p.w) {
        p.t = uint16_t((p.t & 0x00FF) | ((value & 0x3F) << 8));
    } else {
        p.t = uint16_t((p.t & 0x7F00) | value);
        p.v = p.t;
    }
    p.w = !p.w;
}

bool read_register(core_machine* m, uint16_t address, uint8_t* value) {
    ppu_block& p = m->ppu;
    switch (address & 7) {
    case 2:
        *value = read_status(m);
        break;
    case 4:
        *value = rendering_line(p, 0) ? p.secondary_oam[4 * (p.next_sprite_count < 7 ? p.next_sprite_count : 7)]
                                      : p.oam[p.oam_addr];
        p.io_latch = *value;
        break;
    case 7:
        if (!read_data(m, value)) return false;
        break;
    default:
        *value = p.io_latch;
        break;
    }
    // Returns false when a trap is pending, even after a successful read has set *value.
    return !trap_pending(m);
}

bool write_register(core_machine* m, uint16_t address, uint8_t value) {
    ppu_block& p = m->ppu;
    // Every write, even to $2002, refreshes io_latch.
    p.io_latch = value;
    switch (address & 7) {
    case 0:
        // Before the unit is ready, writes to $2000, $2001, $2005 and $2006 are dropped; OAM and
        // $2007 writes still apply.
        if (!p.ready) return true;
        write_ctrl(m, value);
        break;
    case 1:
        if (p.ready) p.mask = value;
        break;
    case 2:
        break;
    case 3:
        p.oam_addr = value;
        break;
    case 4:
        write_oam_data(p, value);
        break;
    case 5:
        if (!p.ready) return true;
        write_scroll(p, value);
        break;
    case 6:
        if (!p.ready) return true;
        write_address(p, value);
        break;
    case 7:
        if (!write_data(m, value)) return false;
        break;
    }
    return !trap_pending(m);
}

}  // namespace

void increment_vram_address(core_machine* m) {
    if (!m) return;
    ppu_block& p = m->ppu;
    // On rendering lines, an access steps coarse X and Y as the fetch pipeline does; otherwise v
    // adds 1 or 32 by ctrl, kept to 15 bits.
    if (rendering_line(p, -1)) {
        increment_coarse_x(&p);
        increment_y(&p);
    } else {
        p.v = uint16_t((p.v + ((p.ctrl & kCtrlIncrement32) ? 32 : 1)) & 0x7FFF);
    }
}

bool ppu_read_register(core_machine* m, uint16_t address, uint8_t* value) {
    if (!m || !value) return false;
    // A status poll, while the owed dots cannot tell, leaves them owed.
    if ((address & 7) == 2 && ppu_owed_dots_keep_status(m)) {
        *value = read_status(m);
        return true;
    }
    // Settling first lets the access see every owed dot; scheduling afterwards covers accesses
    // that move the horizon.
    ppu_settle(m);
    const bool ok = read_register(m, address, value);
    ppu_schedule(m);
    return ok;
}

bool ppu_write_register(core_machine* m, uint16_t address, uint8_t value) {
    if (!m) return false;
    ppu_settle(m);
    const bool ok = write_register(m, address, value);
    ppu_schedule(m);
    return ok;
}
