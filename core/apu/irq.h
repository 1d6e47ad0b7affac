// The APU interrupt line: a level, the OR of the frame and DMC flags.
#pragma once

#include "machine.h"

inline void update_apu_irq_line(core_machine* m) {
    m->cpu.apu_irq_line = m->apu.frame.irq_flag || m->apu.dmc.irq_flag;
}
