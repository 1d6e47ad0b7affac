// Writing and parsing the snapshot payload, field by field.
#include "snapshot/payload.h"

#include <cstring>

#include "machine.h"

namespace {

inline constexpr uint16_t kHighestTrapCode = 11;

}  // namespace

void write_machine_state(const core_machine* m, std::vector<uint8_t>* out) {
    write_u8(out, 0);  // reserved
    write_u32(out, 0);  // reserved

    const cpu_block& cpu = m->cpu;
    write_u8(out, cpu.a);
    write_u8(out, cpu.x);
    write_u8(out, cpu.y);
    write_u8(out, cpu.s);
    write_u8(out, cpu.p);
    write_u16(out, cpu.pc);
    write_bool(out, cpu.nmi_pending);
    write_bool(out, cpu.apu_irq_line);

    const mmc3_block& mmc3 = m->mmc3;
    write_u8(out, mmc3.bank_select);
    write_bool(out, mmc3.bank_select_known);
    write_bytes(out, mmc3.r, 8);
    for (bool known : mmc3.r_known) write_bool(out, known);
    write_u8(out, mmc3.mirroring);
    write_bool(out, mmc3.mirroring_known);
    write_u8(out, mmc3.prg_ram_protect);
    write_bool(out, mmc3.prg_ram_protect_known);
    write_u8(out, mmc3.irq_latch);
    write_bool(out, mmc3.irq_latch_known);
    write_u8(out, mmc3.irq_counter);
    write_bool(out, mmc3.irq_counter_known);
    write_bool(out, mmc3.irq_reload);
    write_bool(out, mmc3.irq_reload_known);
    write_bool(out, mmc3.irq_enabled);
    write_bool(out, mmc3.irq_enabled_known);
    write_bool(out, mmc3.irq_pending);
    write_bool(out, mmc3.irq_pending_known);
    write_bool(out, mmc3.a12_low);
    write_u64(out, mmc3.a12_fall_cpu_cycle);
    write_u64(out, mmc3.a12_fall_dot);

    const clock_block& clock = m->clock;
    write_u64(out, clock.cpu_cycles);
    write_u64(out, clock.ppu_dots);
    write_u64(out, clock.cpu_cycles_copy_a);
    write_u64(out, clock.cpu_cycles_copy_b);
    write_u64(out, clock.master);

    write_bytes(out, m->ram, sizeof m->ram);
    write_bytes(out, m->chr_ram, sizeof m->chr_ram);
    write_bytes(out, m->ciram, sizeof m->ciram);

    const ppu_block& ppu = m->ppu;
    write_u8(out, ppu.ctrl);
    write_u8(out, ppu.mask);
    write_u8(out, ppu.status);
    write_u8(out, ppu.oam_addr);
    write_u8(out, ppu.io_latch);
    write_u8(out, ppu.read_buffer);
    write_u16(out, ppu.v);
    write_u16(out, ppu.t);
    write_u8(out, ppu.fine_x);
    write_bool(out, ppu.w);
    write_u16(out, uint16_t(ppu.scanline));
    write_u16(out, ppu.dot);
    write_u64(out, ppu.frame_counter);
    write_bool(out, ppu.odd_frame);
    write_bool(out, ppu.frame_complete);
    write_u64(out, ppu.vblank_count);
    write_bool(out, ppu.ready);
    write_bool(out, ppu.vblank_suppress);
    write_bytes(out, ppu.oam, sizeof ppu.oam);
    write_bytes(out, ppu.secondary_oam, sizeof ppu.secondary_oam);
    write_bytes(out, ppu.palette, sizeof ppu.palette);
    write_u16(out, ppu.pattern_shift_lo);
    write_u16(out, ppu.pattern_shift_hi);
    write_u16(out, ppu.attr_shift_lo);
    write_u16(out, ppu.attr_shift_hi);
    write_u8(out, ppu.nt_latch);
    write_u8(out, ppu.attr_latch);
    write_u8(out, ppu.pattern_latch_lo);
    write_u8(out, ppu.pattern_latch_hi);
    for (const sprite_slot& s : ppu.sprites) write_sprite_slot(out, s);
    for (const sprite_slot& s : ppu.next_sprites) write_sprite_slot(out, s);
    write_u8(out, ppu.sprite_count);
    write_u8(out, ppu.next_sprite_count);
    write_bytes(out, ppu.picture, sizeof ppu.picture);

    const apu_block& apu = m->apu;
    write_pulse_channel(out, apu.pulse1);
    write_pulse_channel(out, apu.pulse2);
    const triangle_channel& tri = apu.triangle;
    write_bool(out, tri.enabled);
    write_bool(out, tri.control);
    write_u8(out, tri.reload_value);
    write_u8(out, tri.linear_counter);
    write_bool(out, tri.reload_flag);
    write_u16(out, tri.period);
    write_u16(out, tri.timer);
    write_u8(out, tri.length);
    write_u8(out, tri.step);
    write_u8(out, tri.output);
    const noise_channel& noise = apu.noise;
    write_bool(out, noise.enabled);
    write_bool(out, noise.mode);
    write_u8(out, noise.period_index);
    write_u16(out, noise.period);
    write_u16(out, noise.timer);
    write_u16(out, noise.lfsr);
    write_u8(out, noise.length);
    write_envelope_unit(out, noise.envelope);
    write_u8(out, noise.output);
    const dmc_channel& dmc = apu.dmc;
    write_bool(out, dmc.enabled);
    write_bool(out, dmc.irq_enable);
    write_bool(out, dmc.loop);
    write_u8(out, dmc.rate_index);
    write_u16(out, dmc.period);
    write_u16(out, dmc.timer);
    write_u8(out, dmc.level);
    write_u16(out, dmc.sample_address);
    write_u16(out, dmc.sample_length);
    write_u16(out, dmc.address);
    write_u16(out, dmc.remaining);
    write_u8(out, dmc.buffer);
    write_bool(out, dmc.buffer_empty);
    write_u8(out, dmc.shift);
    write_u8(out, dmc.bits);
    write_bool(out, dmc.silence);
    write_bool(out, dmc.irq_flag);
    write_bool(out, dmc.dma_pending);
    write_u8(out, dmc.start_delay);
    write_u8(out, dmc.disable_delay);
    const frame_sequencer& frame = apu.frame;
    write_bool(out, frame.five_step);
    write_bool(out, frame.irq_inhibit);
    write_bool(out, frame.irq_flag);
    write_u32(out, frame.counter);
    write_u8(out, frame.write_delay);
    write_u8(out, frame.write_value);
    write_u64(out, apu.cycles);
    write_u64(out, apu.resample_acc);
    write_u64(out, apu.dropped);
    write_u16(out, uint16_t(apu.last_sample));

    const pad_block& pad = m->pad;
    write_bytes(out, pad.live, 2);
    write_bytes(out, pad.latch, 2);
    write_bytes(out, pad.bits_read, 2);
    write_bool(out, pad.strobe);
    write_u64(out, pad.latch_count);
    write_u64(out, pad.read_count);
    write_u64(out, pad.dmc_conflict_count);

    const dma_block& dma = m->dma;
    write_bool(out, dma.oam_active);
    write_bool(out, dma.dmc_active);
    write_bool(out, m->bus.cycle_is_read);
    write_u16(out, m->bus.address);
    write_u64(out, dma.oam_count);
    write_u64(out, dma.oam_cycles);
    write_u64(out, dma.dmc_fetches);
    write_u64(out, dma.dmc_stall_cycles);
    write_u64(out, dma.dmc_in_oam);
    write_u8(out, m->bus.open_bus);

    const trap_record& trap = m->trap;
    write_u16(out, trap.code);
    write_u8(out, trap.bank);
    write_u16(out, trap.pc);
    write_u16(out, trap.address);
    write_text(out, trap.context);
    write_text(out, trap.tag);
    write_text(out, trap.message);

    for (const stack_slot_annotation& slot : m->stack_slots) {
        write_bool(out, slot.valid);
        write_u16(out, slot.value);
        write_text(out, slot.text);
    }
    const stack_dispatch_list& list = m->stack_dispatch;
    write_bool(out, list.active);
    write_u32(out, uint32_t(list.target_count));
    for (uint16_t target : list.targets) write_u16(out, target);
    write_text(out, list.guard_text);
}

bool read_machine_state(snapshot_reader* r, core_machine* s) {
    if (read_u8(r) != 0 || read_u32(r) != 0) return false;

    cpu_block& cpu = s->cpu;
    cpu.a = read_u8(r);
    cpu.x = read_u8(r);
    cpu.y = read_u8(r);
    cpu.s = read_u8(r);
    cpu.p = read_u8(r);
    cpu.pc = read_u16(r);
    cpu.nmi_pending = read_bool(r);
    cpu.apu_irq_line = read_bool(r);

    mmc3_block& mmc3 = s->mmc3;
    mmc3.bank_select = read_u8(r);
    mmc3.bank_select_known = read_bool(r);
    read_bytes(r, mmc3.r, 8);
    for (bool& known : mmc3.r_known) known = read_bool(r);
    mmc3.mirroring = read_u8(r);
    mmc3.mirroring_known = read_bool(r);
    mmc3.prg_ram_protect = read_u8(r);
    mmc3.prg_ram_protect_known = read_bool(r);
    mmc3.irq_latch = read_u8(r);
    mmc3.irq_latch_known = read_bool(r);
    mmc3.irq_counter = read_u8(r);
    mmc3.irq_counter_known = read_bool(r);
    mmc3.irq_reload = read_bool(r);
    mmc3.irq_reload_known = read_bool(r);
    mmc3.irq_enabled = read_bool(r);
    mmc3.irq_enabled_known = read_bool(r);
    mmc3.irq_pending = read_bool(r);
    mmc3.irq_pending_known = read_bool(r);
    mmc3.a12_low = read_bool(r);
    mmc3.a12_fall_cpu_cycle = read_u64(r);
    mmc3.a12_fall_dot = read_u64(r);

    clock_block& clock = s->clock;
    clock.cpu_cycles = read_u64(r);
    clock.ppu_dots = read_u64(r);
    clock.cpu_cycles_copy_a = read_u64(r);
    clock.cpu_cycles_copy_b = read_u64(r);
    clock.master = read_u64(r);

    read_bytes(r, s->ram, sizeof s->ram);
    read_bytes(r, s->chr_ram, sizeof s->chr_ram);
    read_bytes(r, s->ciram, sizeof s->ciram);

    ppu_block& ppu = s->ppu;
    ppu.ctrl = read_u8(r);
    ppu.mask = read_u8(r);
    ppu.status = read_u8(r);
    ppu.oam_addr = read_u8(r);
    ppu.io_latch = read_u8(r);
    ppu.read_buffer = read_u8(r);
    ppu.v = read_u16(r);
    ppu.t = read_u16(r);
    ppu.fine_x = read_u8(r);
    ppu.w = read_bool(r);
    ppu.scanline = int16_t(read_u16(r));
    ppu.dot = read_u16(r);
    ppu.frame_counter = read_u64(r);
    ppu.odd_frame = read_bool(r);
    ppu.frame_complete = read_bool(r);
    ppu.vblank_count = read_u64(r);
    ppu.ready = read_bool(r);
    ppu.vblank_suppress = read_bool(r);
    read_bytes(r, ppu.oam, sizeof ppu.oam);
    read_bytes(r, ppu.secondary_oam, sizeof ppu.secondary_oam);
    read_bytes(r, ppu.palette, sizeof ppu.palette);
    ppu.pattern_shift_lo = read_u16(r);
    ppu.pattern_shift_hi = read_u16(r);
    ppu.attr_shift_lo = read_u16(r);
    ppu.attr_shift_hi = read_u16(r);
    ppu.nt_latch = read_u8(r);
    ppu.attr_latch = read_u8(r);
    ppu.pattern_latch_lo = read_u8(r);
    ppu.pattern_latch_hi = read_u8(r);
    for (sprite_slot& slot : ppu.sprites) read_sprite_slot(r, &slot);
    for (sprite_slot& slot : ppu.next_sprites) read_sprite_slot(r, &slot);
    ppu.sprite_count = read_u8(r);
    ppu.next_sprite_count = read_u8(r);
    read_bytes(r, ppu.picture, sizeof ppu.picture);

    apu_block& apu = s->apu;
    read_pulse_channel(r, &apu.pulse1);
    read_pulse_channel(r, &apu.pulse2);
    triangle_channel& tri = apu.triangle;
    tri.enabled = read_bool(r);
    tri.control = read_bool(r);
    tri.reload_value = read_u8(r);
    tri.linear_counter = read_u8(r);
    tri.reload_flag = read_bool(r);
    tri.period = read_u16(r);
    tri.timer = read_u16(r);
    tri.length = read_u8(r);
    tri.step = read_u8(r);
    tri.output = read_u8(r);
    noise_channel& noise = apu.noise;
    noise.enabled = read_bool(r);
    noise.mode = read_bool(r);
    noise.period_index = read_u8(r);
    noise.period = read_u16(r);
    noise.timer = read_u16(r);
    noise.lfsr = read_u16(r);
    noise.length = read_u8(r);
    read_envelope_unit(r, &noise.envelope);
    noise.output = read_u8(r);
    dmc_channel& dmc = apu.dmc;
    dmc.enabled = read_bool(r);
    dmc.irq_enable = read_bool(r);
    dmc.loop = read_bool(r);
    dmc.rate_index = read_u8(r);
    dmc.period = read_u16(r);
    dmc.timer = read_u16(r);
    dmc.level = read_u8(r);
    dmc.sample_address = read_u16(r);
    dmc.sample_length = read_u16(r);
    dmc.address = read_u16(r);
    dmc.remaining = read_u16(r);
    dmc.buffer = read_u8(r);
    dmc.buffer_empty = read_bool(r);
    dmc.shift = read_u8(r);
    dmc.bits = read_u8(r);
    dmc.silence = read_bool(r);
    dmc.irq_flag = read_bool(r);
    dmc.dma_pending = read_bool(r);
    dmc.start_delay = read_u8(r);
    dmc.disable_delay = read_u8(r);
    frame_sequencer& frame = apu.frame;
    frame.five_step = read_bool(r);
    frame.irq_inhibit = read_bool(r);
    frame.irq_flag = read_bool(r);
    frame.counter = read_u32(r);
    frame.write_delay = read_u8(r);
    frame.write_value = read_u8(r);
    apu.cycles = read_u64(r);
    apu.resample_acc = read_u64(r);
    apu.dropped = read_u64(r);
    apu.last_sample = int16_t(read_u16(r));

    pad_block& pad = s->pad;
    read_bytes(r, pad.live, 2);
    read_bytes(r, pad.latch, 2);
    read_bytes(r, pad.bits_read, 2);
    pad.strobe = read_bool(r);
    pad.latch_count = read_u64(r);
    pad.read_count = read_u64(r);
    pad.dmc_conflict_count = read_u64(r);

    dma_block& dma = s->dma;
    dma.oam_active = read_bool(r);
    dma.dmc_active = read_bool(r);
    s->bus.cycle_is_read = read_bool(r);
    s->bus.address = read_u16(r);
    dma.oam_count = read_u64(r);
    dma.oam_cycles = read_u64(r);
    dma.dmc_fetches = read_u64(r);
    dma.dmc_stall_cycles = read_u64(r);
    dma.dmc_in_oam = read_u64(r);
    s->bus.open_bus = read_u8(r);

    trap_record& trap = s->trap;
    trap.code = read_u16(r);
    if (trap.code > kHighestTrapCode) return false;
    trap.bank = read_u8(r);
    trap.pc = read_u16(r);
    trap.address = read_u16(r);
    read_text(r, &trap.context);
    read_text(r, &trap.tag);
    read_text(r, &trap.message);
    if (!r->ok) return false;

    for (stack_slot_annotation& slot : s->stack_slots) {
        slot.valid = read_bool(r);
        slot.value = read_u16(r);
        read_text(r, &slot.text);
        if (!r->ok) return false;
    }
    stack_dispatch_list& list = s->stack_dispatch;
    list.active = read_bool(r);
    list.target_count = read_u32(r);
    if (list.target_count > kStackDispatchCapacity) return false;
    for (uint16_t& target : list.targets) target = read_u16(r);
    read_text(r, &list.guard_text);

    std::memset(apu.ring, 0, sizeof apu.ring);
    apu.ring_read = 0;
    apu.ring_write = 0;
    apu.ring_count = 0;
    for (bus_access& entry : s->bus_log) entry = bus_access{};
    s->bus_log_count = 0;
    return r->ok && r->cursor == r->size;
}
