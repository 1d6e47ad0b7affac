/*
 * Formats an opcode and its operand as assembler text: the mnemonic comes from the opcode table
 * entry's executor name, and the operand layout comes from its addressing mode.
 */
#include "generator/disassembly.h"

#include <cctype>
#include <cstdio>

#include "cpu/opcode_table.h"

std::string disassemble(int opcode, uint32_t operand) {
    const opcode_entry& op = kOpcodeTable[std::size_t(opcode)];
    // The executor's name spells the mnemonic: exec_<mnemonic>[_<mode>].
    std::string text;
    // Starts five characters in, past "exec_", and stops at the next underscore, so "exec_lda" and
    // "exec_lda_<mode>" both give "LDA".
    for (const char* c = op.executor + 5; *c != '\0' && *c != '_'; ++c)
        text += char(std::toupper(static_cast<unsigned char>(*c)));
    char buf[16] = "";
    const unsigned v = unsigned(operand);
    switch (op.mode) {
        case addressing_mode::implied: return text;
        case addressing_mode::accumulator: return text + " A";
        // One-byte operands print as two hex digits and addresses as four. The largest text, "
        // ($FFFF)", fits easily in the 16-byte buffer.
        case addressing_mode::immediate: std::snprintf(buf, sizeof buf, " #$%02X", v); break;
        case addressing_mode::zero_page: std::snprintf(buf, sizeof buf, " $%02X", v); break;
        case addressing_mode::zero_page_x: std::snprintf(buf, sizeof buf, " $%02X,X", v); break;
        case addressing_mode::zero_page_y: std::snprintf(buf, sizeof buf, " $%02X,Y", v); break;
        case addressing_mode::absolute: std::snprintf(buf, sizeof buf, " $%04X", v); break;
        case addressing_mode::absolute_x: std::snprintf(buf, sizeof buf, " $%04X,X", v); break;
        case addressing_mode::absolute_y: std::snprintf(buf, sizeof buf, " $%04X,Y", v); break;
        case addressing_mode::indirect_y: std::snprintf(buf, sizeof buf, " ($%02X),Y", v); break;
        // Printed as a four-digit address because the operand is already the branch target, not
        // the signed offset.
        case addressing_mode::relative: std::snprintf(buf, sizeof buf, " $%04X", v); break;
        case addressing_mode::indirect: std::snprintf(buf, sizeof buf, " ($%04X)", v); break;
    }
    return text + buf;
}
