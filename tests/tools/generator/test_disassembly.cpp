// The generated code's comments: each instruction as a disassembler writes
// it, in every addressing mode.
#include <gtest/gtest.h>

#include <string>

#include "generator/disassembly.h"

namespace {

// Each opcode is paired with an operand already resolved to what a listing shows.
TEST(Disassembly, EveryAddressingModeIsWrittenAsADisassemblerWritesIt) {
    struct example {
        int opcode;
        uint32_t operand;
        const char* text;
    } cases[] = {
        {0x18, 0x0000, "CLC"},          {0x00, 0x0000, "BRK"},          {0x02, 0x0000, "JAM"},
        {0x0A, 0x0000, "ASL A"},        {0xA9, 0x0010, "LDA #$10"},     {0x2B, 0x0080, "ANC #$80"},
        {0xA5, 0x0002, "LDA $02"},      {0xB5, 0x00F0, "LDA $F0,X"},    {0xB6, 0x0011, "LDX $11,Y"},
        {0xAD, 0x0200, "LDA $0200"},    {0xBD, 0x0200, "LDA $0200,X"},  {0xB9, 0x12F0, "LDA $12F0,Y"},
        {0xB1, 0x0020, "LDA ($20),Y"},  {0xD0, 0xC012, "BNE $C012"},    {0x6C, 0x03FF, "JMP ($03FF)"},
        {0x20, 0xE000, "JSR $E000"},    {0x4C, 0x8000, "JMP $8000"},    {0x07, 0x0003, "SLO $03"},
    };
    // A branch's operand is its target, so $C012 prints as is, not as an offset. A one-byte
    // operand prints two hex digits, and a two-byte operand prints four, as $0200 shows.
    for (const example& c : cases) EXPECT_EQ(disassemble(c.opcode, c.operand), c.text);
}

}  // namespace
