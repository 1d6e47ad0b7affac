// CPU reads and writes of $4000-$4017: the channel registers, $4015, the
// frame counter at $4017 and the controller ports.
#include "apu/apu.h"

#include "apu/dmc.h"
#include "apu/frame.h"
#include "apu/irq.h"
#include "apu/noise.h"
#include "apu/pulse.h"
#include "apu/triangle.h"
#include "bus/dma.h"
#include "machine.h"

namespace {

// Clearing an enable bit zeroes that channel's length at once; the DMC bit goes to
// write_dmc_enable, which also acknowledges the DMC interrupt, so the IRQ line is recomputed last.
void write_status(core_machine* m, uint8_t value) {
    apu_block& apu = m->apu;
    apu.pulse1.enabled = (value & 0x01) != 0;
    apu.pulse2.enabled = (value & 0x02) != 0;
    apu.triangle.enabled = (value & 0x04) != 0;
    apu.noise.enabled = (value & 0x08) != 0;
    if (!apu.pulse1.enabled) apu.pulse1.length = 0;
    if (!apu.pulse2.enabled) apu.pulse2.length = 0;
    if (!apu.triangle.enabled) apu.triangle.length = 0;
    if (!apu.noise.enabled) apu.noise.length = 0;
    write_dmc_enable(m, (value & 0x10) != 0);
    update_pulse_output(&apu.pulse1);
    update_pulse_output(&apu.pulse2);
    update_apu_irq_line(m);
}

// Reading acknowledges the frame interrupt, never the DMC's.
uint8_t read_status(core_machine* m) {
    apu_block& apu = m->apu;
    // Bit 5 is not driven by the unit and keeps the open-bus value; with both pulse lengths
    // running, the frame flag set and an open bus of 0xFF, the read gives 0x63.
    uint8_t value = m->bus.open_bus & 0x20;
    if (apu.pulse1.length != 0) value |= 0x01;
    if (apu.pulse2.length != 0) value |= 0x02;
    if (apu.triangle.length != 0) value |= 0x04;
    if (apu.noise.length != 0) value |= 0x08;
    if (apu.dmc.remaining != 0) value |= 0x10;
    if (apu.frame.irq_flag) value |= 0x40;
    if (apu.dmc.irq_flag) value |= 0x80;
    apu.frame.irq_flag = false;
    // The line drops with the frame flag but stays up while the DMC flag is set.
    m->cpu.apu_irq_line = apu.dmc.irq_flag;
    return value;
}

}  // namespace

bool apu_write_register(core_machine* m, uint16_t address, uint8_t value) {
    // Returns false, touching nothing, outside $4000-$4017 and for $4014.
    if (!m || address < 0x4000 || address > 0x4017 || address == 0x4014) return false;
    // Owed cycles run under the old register values first; the write may then move the next event,
    // such as a $4017 or $4015 delay, so apu_schedule follows it.
    apu_catch_up(m);
    apu_block& apu = m->apu;
    // The low two bits pick the channel's register: $4006 gives index 2 of pulse 2.
    const uint8_t index = address & 3;
    if (address < 0x4004) {
        write_pulse_register(&apu.pulse1, index, value);
    } else if (address < 0x4008) {
        write_pulse_register(&apu.pulse2, index, value);
    } else if (address < 0x400C) {
        write_triangle_register(&apu.triangle, index, value);
    } else if (address < 0x4010) {
        write_noise_register(&apu.noise, index, value);
    } else if (address < 0x4014) {
        write_dmc_register(m, index, value);
    } else if (address == 0x4015) {
        write_status(m, value);
    } else if (address == 0x4016) {
        // A $4016 write returns controller_write's result at once, without the apu_schedule below.
        return controller_write(m, value);
    } else {
        write_frame_register(m, value);
    }
    apu_schedule(m);
    return true;
}

bool apu_read_register(core_machine* m, uint16_t address, uint8_t* value) {
    if (!m || !value || address < 0x4000 || address > 0x4017) return false;
    apu_catch_up(m);
    if (address == 0x4015) {
        *value = read_status(m);
        // Clearing the frame flag changes the state the horizon was worked out from, so it is
        // worked out again.
        apu_schedule(m);
    } else if (address >= 0x4016) {
        *value = controller_read(m, address - 0x4016u);
    } else {
        *value = m->bus.open_bus;
    }
    return true;
}
