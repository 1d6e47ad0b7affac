// The snapshot payload, block by block. Each block's fields stand once, in
// payload order, in a function that either writes them or reads them back
// (`transfer` over a snapshot_writer or a snapshot_reader), so the two
// directions cannot disagree.
#include "snapshot/payload.h"

#include <concepts>
#include <cstring>
#include <type_traits>

#include "machine.h"
#include "trap.h"

namespace {

// B is T, read-only when writing.
template <class B, class T>
concept block_of = std::same_as<std::remove_const_t<B>, T>;

// One template serves both directions. When writing, B is const and Io is a snapshot_writer, so
// each transfer picks the writer overload; reading picks the reader overload from the same field
// list.
template <class Io, block_of<cpu_block> B>
void transfer_cpu(Io& io, B& cpu) {
    // The call order is the payload layout. Moving or retyping a field shifts every offset after
    // it, so blobs written before would no longer read back.
    transfer(io, cpu.a);
    transfer(io, cpu.x);
    transfer(io, cpu.y);
    transfer(io, cpu.s);
    transfer(io, cpu.p);
    transfer(io, cpu.pc);
    transfer(io, cpu.nmi_pending);
    transfer(io, cpu.apu_irq_line);
}

template <class Io, block_of<mmc3_block> B>
void transfer_mmc3(Io& io, B& mmc3) {
    // Each MMC3 register travels with its own known flag, field first and flag second.
    transfer(io, mmc3.bank_select);
    transfer(io, mmc3.bank_select_known);
    transfer(io, mmc3.r);
    transfer(io, mmc3.r_known);
    transfer(io, mmc3.mirroring);
    transfer(io, mmc3.mirroring_known);
    transfer(io, mmc3.prg_ram_protect);
    transfer(io, mmc3.prg_ram_protect_known);
    transfer(io, mmc3.irq_latch);
    transfer(io, mmc3.irq_latch_known);
    transfer(io, mmc3.irq_counter);
    transfer(io, mmc3.irq_counter_known);
    transfer(io, mmc3.irq_reload);
    transfer(io, mmc3.irq_reload_known);
    transfer(io, mmc3.irq_enabled);
    transfer(io, mmc3.irq_enabled_known);
    transfer(io, mmc3.irq_pending);
    transfer(io, mmc3.irq_pending_known);
    transfer(io, mmc3.a12_low);
    transfer(io, mmc3.a12_fall_cpu_cycle);
    transfer(io, mmc3.a12_fall_dot);
}

template <class Io, block_of<clock_block> B>
void transfer_clock(Io& io, B& clock) {
    transfer(io, clock.cpu_cycles);
    transfer(io, clock.ppu_dots);
    transfer(io, clock.cpu_cycles_copy_a);
    transfer(io, clock.cpu_cycles_copy_b);
    transfer(io, clock.master);
}

template <class Io, block_of<sprite_slot> B>
void transfer_sprite(Io& io, B& s) {
    transfer(io, s.y);
    transfer(io, s.tile);
    transfer(io, s.attributes);
    transfer(io, s.x);
    transfer(io, s.oam_index);
    transfer(io, s.pattern_lo);
    transfer(io, s.pattern_hi);
    // Goes on the wire as a bool whatever its machine type, so reading it back accepts only 0 or
    // 1.
    transfer_as<bool>(io, s.sprite_zero);
}

template <class Io, block_of<ppu_block> B>
void transfer_ppu(Io& io, B& ppu) {
    transfer(io, ppu.ctrl);
    transfer(io, ppu.mask);
    transfer(io, ppu.status);
    transfer(io, ppu.oam_addr);
    transfer(io, ppu.io_latch);
    transfer(io, ppu.read_buffer);
    transfer(io, ppu.v);
    transfer(io, ppu.t);
    transfer(io, ppu.fine_x);
    transfer(io, ppu.w);
    // Kept as 16 bits on the wire. machine_state_in_bounds checks the loaded value against -1 to
    // 260 afterwards.
    transfer_as<uint16_t>(io, ppu.scanline);
    transfer(io, ppu.dot);
    transfer(io, ppu.frame_counter);
    transfer(io, ppu.odd_frame);
    transfer(io, ppu.frame_complete);
    transfer(io, ppu.vblank_count);
    transfer(io, ppu.ready);
    transfer(io, ppu.vblank_suppress);
    // OAM, secondary OAM and the palette are byte arrays, so each goes as one block.
    transfer(io, ppu.oam);
    transfer(io, ppu.secondary_oam);
    transfer(io, ppu.palette);
    transfer(io, ppu.pattern_shift_lo);
    transfer(io, ppu.pattern_shift_hi);
    transfer(io, ppu.attr_shift_lo);
    transfer(io, ppu.attr_shift_hi);
    transfer(io, ppu.nt_latch);
    transfer(io, ppu.attr_latch);
    transfer(io, ppu.pattern_latch_lo);
    transfer(io, ppu.pattern_latch_hi);
    // Sprite slots are not snapshot scalars, so the generic array overload cannot take them. Each
    // slot goes through transfer_sprite in index order.
    for (auto& slot : ppu.sprites) transfer_sprite(io, slot);
    for (auto& slot : ppu.next_sprites) transfer_sprite(io, slot);
    transfer(io, ppu.sprite_count);
    transfer(io, ppu.next_sprite_count);
    // The picture comes last in the PPU block as one block. Its colour indices are checked only
    // later, by machine_state_in_bounds.
    transfer(io, ppu.picture);
}

template <class Io, block_of<envelope_unit> B>
void transfer_envelope(Io& io, B& e) {
    transfer(io, e.constant_volume);
    transfer(io, e.loop);
    transfer(io, e.volume);
    transfer(io, e.start);
    transfer(io, e.divider);
    transfer(io, e.decay);
}

template <class Io, block_of<pulse_channel> B>
void transfer_pulse(Io& io, B& p) {
    transfer(io, p.enabled);
    transfer(io, p.duty);
    transfer(io, p.duty_step);
    transfer(io, p.period);
    transfer(io, p.timer);
    transfer(io, p.length);
    // The envelope sits between the length and the sweep fields here, while the noise channel
    // carries it just before its output.
    transfer_envelope(io, p.envelope);
    transfer(io, p.sweep_enabled);
    transfer(io, p.sweep_period);
    transfer(io, p.sweep_negate);
    transfer(io, p.sweep_shift);
    transfer(io, p.sweep_reload);
    transfer(io, p.sweep_divider);
    transfer(io, p.output);
}

template <class Io, block_of<triangle_channel> B>
void transfer_triangle(Io& io, B& tri) {
    transfer(io, tri.enabled);
    transfer(io, tri.control);
    transfer(io, tri.reload_value);
    transfer(io, tri.linear_counter);
    transfer(io, tri.reload_flag);
    transfer(io, tri.period);
    transfer(io, tri.timer);
    transfer(io, tri.length);
    transfer(io, tri.step);
    transfer(io, tri.output);
}

template <class Io, block_of<noise_channel> B>
void transfer_noise(Io& io, B& noise) {
    transfer(io, noise.enabled);
    transfer(io, noise.mode);
    transfer(io, noise.period_index);
    transfer(io, noise.period);
    transfer(io, noise.timer);
    transfer(io, noise.lfsr);
    transfer(io, noise.length);
    transfer_envelope(io, noise.envelope);
    transfer(io, noise.output);
}

template <class Io, block_of<dmc_channel> B>
void transfer_dmc(Io& io, B& dmc) {
    transfer(io, dmc.enabled);
    transfer(io, dmc.irq_enable);
    transfer(io, dmc.loop);
    transfer(io, dmc.rate_index);
    transfer(io, dmc.period);
    transfer(io, dmc.timer);
    transfer(io, dmc.level);
    transfer(io, dmc.sample_address);
    transfer(io, dmc.sample_length);
    transfer(io, dmc.address);
    transfer(io, dmc.remaining);
    transfer(io, dmc.buffer);
    transfer(io, dmc.buffer_empty);
    transfer(io, dmc.shift);
    transfer(io, dmc.bits);
    transfer(io, dmc.silence);
    transfer(io, dmc.irq_flag);
    transfer(io, dmc.dma_pending);
    transfer(io, dmc.start_delay);
    transfer(io, dmc.disable_delay);
}

template <class Io, block_of<frame_sequencer> B>
void transfer_frame(Io& io, B& frame) {
    transfer(io, frame.five_step);
    transfer(io, frame.irq_inhibit);
    transfer(io, frame.irq_flag);
    transfer(io, frame.counter);
    transfer(io, frame.write_delay);
    transfer(io, frame.write_value);
}

// The sample ring is not part of the state.
template <class Io, block_of<apu_block> B>
void transfer_apu(Io& io, B& apu) {
    transfer_pulse(io, apu.pulse1);
    transfer_pulse(io, apu.pulse2);
    transfer_triangle(io, apu.triangle);
    transfer_noise(io, apu.noise);
    transfer_dmc(io, apu.dmc);
    transfer_frame(io, apu.frame);
    transfer(io, apu.cycles);
    transfer(io, apu.resample_acc);
    transfer(io, apu.dropped);
    // Goes as 16 bits; machine_state_in_bounds later rejects a negative value.
    transfer_as<uint16_t>(io, apu.last_sample);
}

template <class Io, block_of<pad_block> B>
void transfer_pad(Io& io, B& pad) {
    transfer(io, pad.live);
    transfer(io, pad.latch);
    transfer(io, pad.bits_read);
    transfer(io, pad.strobe);
    transfer(io, pad.latch_count);
    transfer(io, pad.read_count);
    transfer(io, pad.dmc_conflict_count);
}

// The DMA block with the bus state it shares the payload's block with.
template <class Io, block_of<core_machine> M>
void transfer_dma_and_bus(Io& io, M& m) {
    // DMA and bus fields interleave in this fixed wire order rather than being grouped by owner.
    transfer(io, m.dma.oam_active);
    transfer(io, m.dma.dmc_active);
    transfer(io, m.bus.cycle_is_read);
    transfer(io, m.bus.address);
    transfer(io, m.dma.oam_count);
    transfer(io, m.dma.oam_cycles);
    transfer(io, m.dma.dmc_fetches);
    transfer(io, m.dma.dmc_stall_cycles);
    transfer(io, m.dma.dmc_in_oam);
    transfer(io, m.bus.open_bus);
}

template <class Io, block_of<trap_record> B>
void transfer_trap(Io& io, B& trap) {
    transfer(io, trap.code);
    // Checked right after the read, so an unknown code fails the reader. The writer's require does
    // nothing.
    require(io, trap.code <= kHighestTrapCode);
    transfer(io, trap.bank);
    transfer(io, trap.pc);
    transfer(io, trap.address);
    transfer(io, trap.context);
    transfer(io, trap.tag);
    transfer(io, trap.message);
}

template <class Io, block_of<stack_slot_annotation> B>
void transfer_stack_slot(Io& io, B& slot) {
    transfer(io, slot.valid);
    transfer(io, slot.value);
    transfer(io, slot.text);
}

template <class Io, block_of<stack_dispatch_list> B>
void transfer_stack_dispatch(Io& io, B& list) {
    transfer(io, list.active);
    // The count travels as 32 bits and is checked before the targets. The whole targets array is
    // transferred whatever the count is.
    transfer_as<uint32_t>(io, list.target_count);
    require(io, list.target_count <= kStackDispatchCapacity);
    transfer(io, list.targets);
    transfer(io, list.guard_text);
}

template <class Io, block_of<core_machine> M>
void transfer_machine(Io& io, M& m) {
    // Two reserved fields lead the payload. They are written as 0, and any other value fails the
    // reader.
    transfer_reserved<uint8_t>(io);
    transfer_reserved<uint32_t>(io);
    transfer_cpu(io, m.cpu);
    transfer_mmc3(io, m.mmc3);
    transfer_clock(io, m.clock);
    transfer(io, m.ram);
    transfer(io, m.chr_ram);
    transfer(io, m.ciram);
    transfer_ppu(io, m.ppu);
    transfer_apu(io, m.apu);
    transfer_pad(io, m.pad);
    transfer_dma_and_bus(io, m);
    transfer_trap(io, m.trap);
    // Stack slots go one by one, each as its valid flag, value and text.
    for (auto& slot : m.stack_slots) transfer_stack_slot(io, slot);
    transfer_stack_dispatch(io, m.stack_dispatch);
}

}  // namespace

void write_machine_state(const core_machine* m, std::vector<uint8_t>* out) {
    // Appends to out; build_snapshot then hashes these bytes and frames them with the header.
    snapshot_writer writer{out};
    transfer_machine(writer, *m);
}

bool read_machine_state(snapshot_reader* r, core_machine* s) {
    transfer_machine(*r, *s);
    // A failed read leaves the scratch record partly filled. Returning false here makes
    // core_load_snapshot refuse it.
    if (!r->ok) return false;
    apu_block& apu = s->apu;
    // The sample ring and bus log are not in the payload, so a loaded state starts with both empty
    // rather than keeping the scratch record's contents.
    std::memset(apu.ring, 0, sizeof apu.ring);
    apu.ring_read = 0;
    apu.ring_write = 0;
    apu.ring_count = 0;
    for (bus_access& entry : s->bus_log) entry = bus_access{};
    s->bus_log_count = 0;
    // Bytes left over after the last field fail the load, so the payload must be read exactly to
    // its end.
    return r->cursor == r->size;
}
