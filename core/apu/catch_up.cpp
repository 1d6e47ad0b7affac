// The audio unit's lag behind the clock while a frame runs. The bus counts
// the cycles it owes; they are run when the unit may next change something
// outside it (the distance is worked out ahead) and before any access to it.
#include "apu/apu.h"

#include "apu/events.h"
#include "machine.h"

namespace {

// Far enough never to matter, near enough to keep one catch-up's count small.
constexpr uint64_t kLongestLag = uint64_t{1} << 20;

}  // namespace

void apu_schedule(core_machine* m) {
    if (!m) return;
    if (!m->apu_deferred || m->reference_model) {
        m->apu_horizon = 1;
        return;
    }
    m->apu_horizon = earlier(visible_event_distance(m), kLongestLag);
}

void apu_catch_up(core_machine* m) {
    if (!m) return;
    uint64_t due = m->apu_due;
    m->apu_due = 0;
    if (m->reference_model) {
        for (; due != 0; --due) apu_cycle(m);
    } else if (due != 0) {
        apu_run(m, static_cast<uint32_t>(due));
    }
    apu_schedule(m);
}

void apu_defer(core_machine* m, bool on) {
    if (!m) return;
    apu_catch_up(m);
    m->apu_deferred = on;
    apu_schedule(m);
}
