// The picture unit's lag behind the clock while a frame runs: the owed dots
// run when the unit may next change something outside it (vertical blank and
// its NMI, the end of it, an MMC3 IRQ from the A12 line) and before anything
// looks at it or changes what it reads.
#include "machine.h"
#include "ppu/ppu.h"
#include "ppu/internal.h"

namespace {

constexpr int kDotsPerLine = 341;
constexpr uint32_t kDotsPerFrame = 262 * kDotsPerLine;

// The first dot of a rendered line that may raise A12 after a low stretch
// long enough to pass the mapper's filter, with background patterns at $0000
// and 8x8 sprites: the sprite pattern fetches at phase 4.
constexpr int kFirstSpriteRise = 261;
constexpr int kLastSpriteRise = 317;

inline uint32_t position(int line, int dot) { return uint32_t((line + 1) * kDotsPerLine + dot); }

// Dots to run until the one at (line, dot) has run, never more than the
// truth: the skipped pre-render dot is counted out whenever it could be.
uint32_t dots_through(const ppu_block& p, int line, int dot) {
    const uint32_t from = position(p.scanline, p.dot);
    uint32_t to = position(line, dot);
    if (to < from) to += kDotsPerFrame;
    uint32_t count = to - from + 1;
    const uint32_t skip = position(-1, 339);
    if (rendering_on(p) && count > 1 && ((from <= skip && skip < to) || skip + kDotsPerFrame < to)) --count;
    return count;
}

// Every value a rendering fetch may need from the mapper is known, so no
// dot can trap.
bool mapper_settled(const mmc3_block& r) {
    for (int i = 0; i < 6; ++i)
        if (!r.r_known[i]) return false;
    return r.bank_select_known && r.mirroring_known && r.irq_latch_known && r.irq_counter_known &&
           r.irq_reload_known && r.irq_enabled_known && r.irq_pending_known;
}

uint32_t irq_distance(const core_machine* m) {
    const ppu_block& p = m->ppu;
    const mmc3_block& r = m->mmc3;
    if (!r.irq_enabled || r.irq_pending || !rendering_on(p)) return kDotsPerFrame;
    // Background patterns at $1000 or 8x16 sprites raise A12 anywhere.
    if (p.ctrl & (kCtrlBackgroundPatternsHigh | kCtrlSprites8x16)) return 1;
    const int line = p.scanline;
    const int dot = p.dot;
    // With sprite patterns at $1000 every slot reads high after two low
    // nametable reads: once A12 is high in the sprite fetches, the later
    // rises of the line come 4 dots after a fall and never pass the filter.
    const bool rest_filtered = (p.ctrl & kCtrlSpritePatternsHigh) && !r.a12_low && dot > kFirstSpriteRise;
    // The IRQ comes with the counter's way to zero: a reload (or a zero
    // count) takes one rise for the latch and `latch` more.
    const uint32_t rises = (r.irq_reload || r.irq_counter == 0) ? (r.irq_latch == 0 ? 1u : r.irq_latch + 1u)
                                                                  : r.irq_counter;
    int first_line = line < 239 ? line + 1 : -1;
    if (line <= 239 && dot <= kLastSpriteRise && !rest_filtered) {
        if (rises == 1) {
            const int rise =
                dot <= kFirstSpriteRise ? kFirstSpriteRise : kFirstSpriteRise + (dot - kFirstSpriteRise + 7) / 8 * 8;
            return dots_through(p, line, rise);
        }
        first_line = line;
    }
    // A rendered line passes at most one rise through the filter, the
    // first high sprite pattern read, at dot 261 or later; lines 240-260
    // pass none, and vertical blank is a horizon of its own.
    const int last_line = first_line + int(rises) - 1;
    if (last_line > 239) return kDotsPerFrame;
    return dots_through(p, last_line, kFirstSpriteRise);
}

}  // namespace

void ppu_settle(core_machine* m) {
    if (!m || m->ppu_due == 0) return;
    const uint32_t due = m->ppu_due;
    // Cleared first: a trap raised by one of these dots settles again.
    m->ppu_due = 0;
    if (mapper_settled(m->mmc3) && !trap_pending(m)) {
        ppu_run_dots(m, due);
        return;
    }
    const uint64_t dots = m->clock.ppu_dots;
    const uint64_t cycles = m->clock.cpu_cycles;
    for (uint32_t lag = due; lag != 0; --lag) {
        m->clock.ppu_dots = dots - lag;
        m->clock.cpu_cycles = cycles - (lag - 1) / 3;
        ppu_dot(m);
    }
    m->clock.ppu_dots = dots;
    m->clock.cpu_cycles = cycles;
}

void ppu_settle_for_oam(core_machine* m) {
    if (!m || m->ppu_due == 0) return;
    const ppu_block& p = m->ppu;
    // Only sprite evaluation, at dot 257 of lines -1 to 239, reads OAM;
    // dots that cannot trap and do not reach it may run after the store.
    if (mapper_settled(m->mmc3) && !trap_pending(m)) {
        if (!rendering_on(p)) return;
        const int line = p.scanline <= 239 && p.dot <= 257 ? p.scanline : (p.scanline < 239 ? p.scanline + 1 : -1);
        if (m->ppu_due < dots_through(p, line, 257)) return;
    }
    ppu_settle(m);
}

bool ppu_owed_dots_keep_status(const core_machine* m) {
    if (!m || !m->ppu_deferred || trap_pending(m) || !mapper_settled(m->mmc3)) return false;
    const ppu_block& p = m->ppu;
    // Vertical blank after its first dot: the next change is the pre-render
    // line's dot 1, a horizon, so the owed dots never reach it.
    if (p.scanline >= 241) return !(p.scanline == 241 && p.dot <= 1);
    // Before it, the read must not fall on the dot before vertical blank.
    if (m->ppu_due >= dots_through(p, 240, 340)) return false;
    // Lines -1 to 239 up to dot 256: no sprite evaluation (overflow) and,
    // while sprite 0 is on the line and could still hit, no pixels.
    if (!rendering_on(p) || p.scanline == 240) return true;
    if (p.dot + m->ppu_due > 257) return false;
    if (p.scanline < 0 || (p.status & kStatusSpriteZeroHit) || (p.mask & kMaskRendering) != kMaskRendering)
        return true;
    for (int i = 0; i < p.sprite_count; ++i)
        if (p.sprites[i].sprite_zero) return false;
    return true;
}

void ppu_schedule(core_machine* m) {
    if (!m || !m->ppu_deferred) return;
    if (!mapper_settled(m->mmc3)) {
        m->ppu_horizon = 1;
        return;
    }
    const ppu_block& p = m->ppu;
    uint32_t horizon = dots_through(p, 241, 1);
    const uint32_t prerender = dots_through(p, -1, 1);
    if (prerender < horizon) horizon = prerender;
    const uint32_t irq = irq_distance(m);
    if (irq < horizon) horizon = irq;
    m->ppu_horizon = horizon;
}

void ppu_catch_up(core_machine* m) {
    ppu_settle(m);
    ppu_schedule(m);
}

void ppu_defer(core_machine* m, bool on) {
    if (!m) return;
    ppu_settle(m);
    m->ppu_deferred = on && !m->reference_model;
    ppu_schedule(m);
}
