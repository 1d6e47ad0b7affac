/*
 * Checks each translation record against the ROM bytes at its place. The opcode must match the
 * byte at pc, and the operand must match the following bytes, read as a little-endian value or,
 * for a branch, turned into the target. The first mismatch throws a translation_error that carries
 * the record's line, bank and pc. read_rom_file supplies the whole iNES image after checking its
 * size.
 */
#include "generator/rom_check.h"

#include <cstdio>
#include <stdexcept>

#include "core_interface.h"
#include "translation_file/input_file.h"
#include "translation_file/translation_rules.h"

namespace {

constexpr std::size_t kBankBytes = 8192;

// "$%0*X" with 4 digits gives "$C012", six bytes with the terminator, inside the 8-byte buffer.
std::string hex(uint32_t v, int digits) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%0*X", digits, unsigned(v));
    return buf;
}

}  // namespace

std::vector<uint8_t> read_rom_file(const std::string& path) {
    const std::string bytes = read_input_file(path);
    // Only the exact size the core expects is accepted; the header's contents are not examined.
    if (bytes.size() != CORE_ROM_FILE_BYTES)
        throw std::runtime_error(path + ": the ROM is " + std::to_string(bytes.size()) + " bytes, not " +
                                 std::to_string(int(CORE_ROM_FILE_BYTES)) + " (a " +
                                 std::to_string(int(CORE_INES_HEADER_BYTES)) +
                                 "-byte iNES header and 64 PRG banks of 8 KiB)");
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

void check_against_rom(const translation& t, const std::string& file_name, const std::vector<uint8_t>& rom,
                       const std::string& rom_name) {
    for (const translation_instruction& ins : t.instructions) {
        // The byte at pc + i: in the record's bank within its window; past the
        // window's end in bank 63 at $E000-$FFFF, else in whatever bank the
        // registers map there, which the ROM alone cannot tell (-1).
        auto byte_at = [&](uint32_t i) -> int {
            // With pc $DFFF and i 1, the byte at $E000 lies in another window and is read from
            // bank 63. With pc $9FFF and i 1, $A000 is below $E000, so the byte is unknown (-1).
            // byte_at(0) is always in the record's own window.
            const uint32_t pc = (ins.pc + i) & 0xFFFF;
            int bank = ins.bank;
            if ((pc & 0xE000) != (ins.pc & 0xE000)) {
                if (pc < 0xE000) return -1;
                bank = 63;
            }
            return rom[CORE_INES_HEADER_BYTES + std::size_t(bank) * kBankBytes + (pc & 0x1FFF)];
        };
        auto fail = [&](const std::string& what) {
            throw translation_error(file_name, ins.line,
                                    "rom rule: bank " + std::to_string(ins.bank) + " pc " + hex(ins.pc, 4) + ": " +
                                        what + " in " + rom_name);
        };
        const int opcode = byte_at(0);
        if (opcode != ins.opcode)
            fail("opcode " + hex(uint32_t(ins.opcode), 2) + ", but the byte there is " + hex(uint32_t(opcode), 2));
        const int b1 = ins.operand_length >= 1 ? byte_at(1) : 0;
        const int b2 = ins.operand_length >= 2 ? byte_at(2) : 0;
        // When an operand byte lies in a bank the ROM alone cannot tell, only the opcode is
        // checked.
        if (b1 < 0 || b2 < 0) continue;
        uint32_t operand = uint32_t(b1 | b2 << 8);
        // A branch's operand is its target: pc $C010 with offset byte $FE (-2) gives $C010 + 2 - 2
        // = $C010, wrapped to 16 bits.
        if (is_branch_opcode(ins.opcode)) operand = (ins.pc + 2 + uint32_t(int8_t(b1))) & 0xFFFF;
        if (operand != ins.operand)
            fail("operand " + hex(ins.operand, 4) + ", but the bytes there make " + hex(operand, 4));
    }
}
