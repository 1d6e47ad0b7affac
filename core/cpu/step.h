// One step: an interrupt entry or one translated instruction.
#pragma once

#include <cstdint>

struct core_machine;

enum interrupt_kind : uint8_t { interrupt_nmi, interrupt_irq };

// 0 done, 1 stop, 2 jammed (the run loop treats 2 like 0).
uint8_t step_instruction(core_machine* m);
uint8_t interrupt_sequence(core_machine* m, interrupt_kind kind);

// Generated: hands (bank, pc) to its translated instruction's executor, or
// raises the dispatch-miss trap and returns 1.
uint8_t translated_dispatch(core_machine* m, uint8_t bank, uint16_t pc);
