// The core interface's frame run loop, picture and audio doors.
#include <cstring>

#include "apu/apu.h"
#include "bus/bus.h"
#include "bus/dma.h"
#include "machine.h"
#include "cartridge/mmc3.h"
#include "ppu/ppu.h"
#include "cpu/step.h"
#include "idle_loop.h"
#include "trap.h"
#include "translated.h"

namespace {

// Used when max_steps is 0.
constexpr uint64_t kDefaultStepBudget = 20000000;

// Clears `running` however the run loop is left: storing a trap text may
// throw the allocation exception, and a machine left running would refuse
// every later call. The audio and picture units may lag inside the run only.
struct running_scope {
    core_machine* m;
    explicit running_scope(core_machine* machine) : m(machine) {
        m->running = true;
        apu_defer(m, true);
        ppu_defer(m, true);
    }
    // Undone in reverse order; ppu_defer settles the owed picture dots as it turns deferral off,
    // before running is cleared.
    ~running_scope() {
        ppu_defer(m, false);
        apu_defer(m, false);
        m->running = false;
    }
    running_scope(const running_scope&) = delete;
    running_scope& operator=(const running_scope&) = delete;
};

}  // namespace

// Returns 0 only when the run cannot start (a zeroed result if out is given); any started run
// returns 1, and how it ended is in out->completed and out->trap_kind.
extern "C" int core_run_frame(core_machine* machine, uint8_t pad1, uint8_t pad2, uint64_t max_steps,
                              run_result* out) {
    if (!out) return 0;
    // A machine already running refuses a second run.
    if (!machine || !machine->attached || machine->running) {
        *out = run_result{};
        return 0;
    }
    core_machine* m = machine;
    const uint64_t budget = max_steps ? max_steps : kDefaultStepBudget;
    const uint64_t start = m->ppu.vblank_count;
    uint64_t steps = 0;
    uint32_t kind = 0;
    bool completed = false;
    {
        running_scope scope(m);
        // Cleared so a kind from an earlier run does not outlive a run that completes its frame.
        m->last_trap_kind = 0;
        set_buttons(m, 0, pad1);
        set_buttons(m, 1, pad2);
        m->ppu.frame_complete = false;
        idle_watch watch;
        idle_watch_start(m, &watch);
        for (;;) {
            begin_step(m);
            const uint8_t result = step_instruction(m);
            ++steps;
            if (result == kExecStop || trap_pending(m)) {
                kind = trap_kind_of_code(m->trap.code);
                // A stop that carries no trap kind once the budget is used up is reported as the
                // step limit.
                if (kind == CORE_TRAP_NONE && steps >= budget) kind = CORE_TRAP_STEP_LIMIT;
                m->last_trap_kind = kind;
                break;
            }
            // Set at every vertical-blank start, also once vblank_count stays at its bound.
            if (m->ppu.frame_complete) {
                completed = true;
                break;
            }
            // steps never exceeds budget here, so the difference does not wrap; idle_skip returns
            // an even count no larger than it: with budget 10 and steps 7, at most 2 steps are
            // skipped.
            steps += idle_skip(m, &watch, budget - steps);
            // Checked after the skip too, since skipped steps count toward the budget.
            if (steps >= budget) {
                kind = CORE_TRAP_STEP_LIMIT;
                m->last_trap_kind = kind;
                break;
            }
        }
        *out = run_result{};
        out->completed = completed;
        out->stopped = 0;
        out->pad1 = pad1;
        out->pad2 = pad2;
        out->pc = m->cpu.pc;
        out->bank = current_prg_bank(m);
        out->vblank_start = start;
        out->vblank_end = m->ppu.vblank_count;
        out->steps = steps;
        out->trap_kind = kind;
    }
    return 1;
}

extern "C" int core_copy_frame(core_machine* machine, uint8_t* picture, uint64_t capacity) {
    if (!machine || !machine->attached || !picture || capacity < CORE_PICTURE_BYTES) return 0;
    return copy_picture(machine, picture, capacity) ? 1 : 0;
}

extern "C" uint64_t core_audio_available(core_machine* machine) {
    if (!machine || !machine->attached) return 0;
    return audio_ring_count(machine);
}

extern "C" uint64_t core_read_audio(core_machine* machine, int16_t* buffer, uint64_t max) {
    // Unlike core_audio_available, reading is refused during a run.
    if (!machine || !machine->attached || machine->running || !buffer || max == 0) return 0;
    return audio_ring_read(machine, buffer, max);
}

extern "C" void core_clear_audio(core_machine* machine) {
    // Needs no attached cartridge; resets the ring indices and samples but leaves apu.dropped as
    // it was.
    if (!machine || machine->running) return;
    apu_block& apu = machine->apu;
    std::memset(apu.ring, 0, sizeof apu.ring);
    apu.ring_read = 0;
    apu.ring_write = 0;
    apu.ring_count = 0;
}

extern "C" int core_last_trap_kind(const core_machine* machine) {
    // A null machine reports a bus fault; otherwise the last run's stop kind wins over the kind of
    // the pending trap code.
    if (!machine) return CORE_TRAP_BUS_FAULT;
    if (machine->last_trap_kind != 0) return int(machine->last_trap_kind);
    return int(trap_kind_of_code(machine->trap.code));
}
