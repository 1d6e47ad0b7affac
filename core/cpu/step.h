// One step: an interrupt entry or one translated instruction.
#pragma once

#include <cstdint>

struct core_machine;

enum interrupt_kind : uint8_t { interrupt_nmi, interrupt_irq };

// An executor result (kExecDone, kExecStop or kExecJammed, translated.h);
// the run loop treats jammed like done.
uint8_t step_instruction(core_machine* m);
uint8_t interrupt_sequence(core_machine* m, interrupt_kind kind);

// Generated: hands (bank, pc) to its translated instruction's executor, or
// raises the dispatch-miss trap and returns kExecStop.
uint8_t translated_dispatch(core_machine* m, uint8_t bank, uint16_t pc);
