// Creating, destroying and powering on a machine record.
#include "machine.h"

#include <cstring>
#include <new>

#include "apu/apu.h"
#include "ppu/ppu.h"

void power_on(core_machine* m) {
    if (!m) return;
    m->cpu = cpu_block{};
    m->cpu.s = 0xFD;
    // 0x24 sets bit 5 and I, with B clear, matching the stored flag layout.
    m->cpu.p = 0x24;
    m->mmc3 = mmc3_block{};
    m->clock = clock_block{};
    std::memset(m->ram, 0, sizeof m->ram);
    std::memset(m->chr_ram, 0, sizeof m->chr_ram);
    std::memset(m->ciram, 0, sizeof m->ciram);
    m->pad = pad_block{};
    m->dma = dma_block{};
    m->bus = bus_block{};
    m->prg = prg_block{};
    // Trap strings are cleared in place rather than replaced; with code 0 no trap is pending after
    // power-on, and bank becomes kNoBank.
    m->trap.code = 0;
    m->trap.bank = kNoBank;
    m->trap.pc = 0;
    m->trap.address = 0;
    m->trap.context.clear();
    m->trap.tag.clear();
    m->trap.message.clear();
    for (bus_access& entry : m->bus_log) entry = bus_access{};
    m->bus_log_count = 0;
    for (stack_slot_annotation& slot : m->stack_slots) {
        slot.valid = false;
        slot.value = 0;
        slot.text.clear();
    }
    m->stack_dispatch.active = false;
    std::memset(m->stack_dispatch.targets, 0, sizeof m->stack_dispatch.targets);
    m->stack_dispatch.target_count = 0;
    m->stack_dispatch.guard_text.clear();
    ppu_reset(m);
    apu_reset(m);
}

extern "C" core_machine* core_create(void) {
    // Value-initialised: every plain field starts as zero bytes.
    core_machine* m = new (std::nothrow) core_machine();
    // Allocation failure returns null instead of throwing, so callers must check.
    if (!m) return nullptr;
    power_on(m);
    return m;
}

// Deleting null does nothing.
extern "C" void core_destroy(core_machine* machine) { delete machine; }

void core_use_reference_model(core_machine* m, bool on) {
    // power_on leaves this flag alone; ppu_defer reads it, turning deferral off for the reference
    // model.
    if (m) m->reference_model = on;
}
