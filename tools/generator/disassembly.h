// An instruction as a disassembler writes it ("LDA $0200,X", "BNE $C012"),
// for the comments that make the generated code readable.
#pragma once

#include <cstdint>
#include <string>

// `opcode` has an executor; `operand` is the record's (a branch: its target).
std::string disassemble(int opcode, uint32_t operand);
