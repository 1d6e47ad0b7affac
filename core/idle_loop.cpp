/*
 * Skips repeated rounds of a two-step waiting loop by advancing the clocks instead of running the
 * steps. idle_watch_start records the starting boundary. After each step, idle_skip records the
 * new boundary and checks that both of the last two steps were quiet and ended with the registers
 * of two boundaries back. If the gate would then just run the instruction, it adds whole loop
 * periods to the clocks, the owed PPU and APU work, the bus log and the watch.
 */
#include "idle_loop.h"

#include <cstring>

#include "cpu/flags.h"

namespace {

// The step just run made one read a cycle, all of RAM or PRG, and no write.
bool quiet_step(const core_machine* m, uint64_t cycles) {
    const uint64_t count = m->bus_log_count;
    // One logged access per cycle is required; a full log may have been cut short, and zero
    // accesses prove nothing.
    if (count == 0 || count >= kBusLogCapacity || count != cycles) return false;
    for (uint64_t i = 0; i < count; ++i) {
        const bus_access& e = m->bus_log[i];
        if (e.is_write || (e.address >= 0x2000 && e.address < 0x8000)) return false;
    }
    return true;
}

bool same_registers(const cpu_block& a, const cpu_block& b) {
    return a.a == b.a && a.x == b.x && a.y == b.y && a.s == b.s && a.p == b.p && a.pc == b.pc &&
           a.nmi_pending == b.nmi_pending && a.apu_irq_line == b.apu_irq_line;
}

// The step gate at this boundary takes no interrupt and raises no trap.
bool gate_runs_the_instruction(const core_machine* m) {
    const cpu_block& cpu = m->cpu;
    if (cpu.nmi_pending) return false;
    if (cpu.p & kFlagI) return true;
    return !cpu.apu_irq_line && m->mmc3.irq_pending_known && !m->mmc3.irq_pending;
}

}  // namespace

void idle_watch_start(core_machine* m, idle_watch* w) {
    std::memset(w, 0, sizeof *w);
    w->last[1] = {m->clock.cpu_cycles, m->cpu, false};
    w->seen = 1;
}

uint64_t idle_skip(core_machine* m, idle_watch* w, uint64_t steps_left) {
    const idle_watch::boundary now{m->clock.cpu_cycles, m->cpu, quiet_step(m, m->clock.cpu_cycles - w->last[1].cycles)};
    const idle_watch::boundary before = w->last[0];
    // before is the boundary two steps back, read before the shift below; with boundaries B0, B1,
    // B2, a round needs B2's registers to equal B0's and both steps quiet.
    const bool round = w->seen >= 2 && now.quiet && w->last[1].quiet && same_registers(now.cpu, before.cpu);
    w->last[0] = w->last[1];
    w->last[1] = now;
    if (w->seen < 2) ++w->seen;
    if (!round || !m->ppu_deferred || !m->apu_deferred || trap_pending(m) || m->apu.dmc.dma_pending ||
        !gate_runs_the_instruction(m))
        return 0;

    // Rounds whose owed dots and cycles stay below both horizons.
    const uint64_t period = now.cycles - before.cycles;
    uint64_t rounds = steps_left / 2;
    // Owed work must stay below the horizon: with ppu_horizon 100, ppu_due 10 and period 5, room
    // is 89 and 89 / 15 gives 5 rounds. period is at least 2, since each quiet step logged at
    // least one cycle.
    const uint64_t ppu_room = m->ppu_horizon > m->ppu_due ? m->ppu_horizon - 1 - m->ppu_due : 0;
    const uint64_t apu_room = m->apu_horizon > m->apu_due ? m->apu_horizon - 1 - m->apu_due : 0;
    if (ppu_room / (3 * period) < rounds) rounds = ppu_room / (3 * period);
    if (apu_room / period < rounds) rounds = apu_room / period;
    if (rounds == 0) return 0;

    const uint64_t cycles = rounds * period;
    m->clock.cpu_cycles += cycles;
    m->clock.cpu_cycles_copy_a += cycles;
    m->clock.cpu_cycles_copy_b += cycles;
    m->clock.ppu_dots += 3 * cycles;
    m->clock.master += 12 * cycles;
    m->ppu_due += uint32_t(3 * cycles);
    m->apu_due += cycles;
    for (uint64_t i = 0; i < m->bus_log_count; ++i) m->bus_log[i].cycle += cycles;
    w->last[0].cycles += cycles;
    w->last[1].cycles += cycles;
    return 2 * rounds;
}
