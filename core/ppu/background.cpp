// Background fetches.
#include "machine.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

bool fetch_background(core_machine* m) {
    ppu_block& p = m->ppu;
    const uint16_t v = p.v;
    uint8_t byte;
    // Phase (dot - 1) & 7: dot 1 is phase 0, the nametable fetch; phases 1, 3 and 5 do nothing.
    switch ((p.dot - 1) & 7) {
    case 0:
        reload_background_shifters(&p);
        if (!ppu_read(m, uint16_t(0x2000 | (v & 0x0FFF)), &byte)) return false;
        p.nt_latch = byte;
        return true;
    case 2: {
        // Example: v = 0x00AA (coarse x 10, coarse y 5) reads $23CA, and the shift (v & 2) = 2
        // takes bits 2-3.
        const uint16_t address = uint16_t(0x23C0 | (v & 0x0C00) | ((v >> 4) & 0x38) | ((v >> 2) & 0x07));
        if (!ppu_read(m, address, &byte)) return false;
        p.attr_latch = (byte >> (((v >> 4) & 4) | (v & 2))) & 3;
        return true;
    }
    case 4:
    case 6: {
        const bool high = ((p.dot - 1) & 7) == 6;
        // Tile base plus fine y from v bits 12-14; the high plane sits 8 bytes later.
        const uint16_t address = uint16_t(((p.ctrl & kCtrlBackgroundPatternsHigh) ? 0x1000 : 0x0000) + 16 * p.nt_latch +
                                          ((v >> 12) & 7) + (high ? 8 : 0));
        if (!ppu_read(m, address, &byte)) return false;
        (high ? p.pattern_latch_hi : p.pattern_latch_lo) = byte;
        return true;
    }
    case 7:
        increment_coarse_x(&p);
        return true;
    default:
        return true;
    }
}
