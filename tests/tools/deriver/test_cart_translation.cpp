// The translation derived from the bundled cartridge: checked, true to the
// image's bytes, and reaching every executor and every edge shape the
// cartridge exercises.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <vector>

#include "cpu/opcode_table.h"
#include "translation_file/translation_file.h"
#include "translation_file/translation_rules.h"

namespace {

class CartTranslation : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        std::ifstream in(KVX_CART_TRANSLATION);
        ASSERT_TRUE(in) << KVX_CART_TRANSLATION;
        t = parse_translation(in, KVX_CART_TRANSLATION);
        std::ifstream rom(KVX_CART_ROM, std::ios::binary);
        image.assign(std::istreambuf_iterator<char>(rom), std::istreambuf_iterator<char>());
    }
    static translation t;
    static std::vector<uint8_t> image;
};
translation CartTranslation::t;
std::vector<uint8_t> CartTranslation::image;

bool has_kind(const translation_instruction& ins, const char* kind, int mode = -1) {
    for (const translation_edge& e : ins.edges)
        if (e.kind == kind && (mode < 0 || e.mode == mode)) return true;
    return false;
}

TEST_F(CartTranslation, KeepsEveryRule) { EXPECT_NO_THROW(check_translation(t, KVX_CART_TRANSLATION)); }

TEST_F(CartTranslation, CoversEveryExecutor) {
    std::set<int> opcodes;
    for (const translation_instruction& ins : t.instructions) opcodes.insert(ins.opcode);
    int executors = 0;
    for (const opcode_entry& e : kOpcodeTable) executors += e.executor != nullptr;
    EXPECT_EQ(executors, 127);
    EXPECT_EQ(opcodes.size(), 127u);
}

TEST_F(CartTranslation, RecordsMatchTheImageBytes) {
    ASSERT_EQ(image.size(), 524304u);
    for (const translation_instruction& ins : t.instructions) {
        const std::size_t at = 16 + std::size_t(ins.bank) * 8192 + (ins.pc & 0x1FFF);
        ASSERT_EQ(image[at], ins.opcode) << "bank " << ins.bank << " pc " << std::hex << ins.pc;
        uint32_t operand = 0;
        if (ins.operand_length == 1) operand = image[at + 1];
        if (ins.operand_length == 2) operand = image[at + 1] | image[at + 2] << 8;
        if (is_branch_opcode(ins.opcode)) operand = (ins.pc + 2 + uint32_t(int8_t(image[at + 1]))) & 0xFFFF;
        EXPECT_EQ(ins.operand, operand) << "bank " << ins.bank << " pc " << std::hex << ins.pc;
    }
}

TEST_F(CartTranslation, HoldsEveryShapeTheCartridgeExercises) {
    bool two_bank_call = false, excluded = false, dispatch_call = false, terminal = false, wrap = false;
    bool lower_window = false, upper_window = false, mode1_window = false;
    std::set<uint32_t> bank3_windows;
    for (const translation_instruction& ins : t.instructions) {
        int jsr_banks = 0;
        for (const translation_edge& e : ins.edges) jsr_banks += e.kind == "direct_jsr";
        two_bank_call |= jsr_banks == 2;
        excluded |= has_kind(ins, "formally_excluded_fallthrough", 1);
        dispatch_call |= has_kind(ins, "stack_dispatch_helper", 0) && has_kind(ins, "stack_dispatch_target", 0) &&
                         !has_kind(ins, "direct_jsr");
        terminal |= has_kind(ins, "stack_dispatch_terminal", 1);
        wrap |= ins.opcode == 0x6C && (ins.operand & 0xFF) == 0xFF;
        lower_window |= ins.bank < 62 && ins.pc < 0xA000;
        upper_window |= ins.bank < 62 && ins.pc >= 0xA000 && ins.pc < 0xC000;
        mode1_window |= ins.bank < 62 && ins.pc >= 0xC000;
        if (ins.bank == 3) bank3_windows.insert(ins.pc & 0xE000);
    }
    EXPECT_TRUE(two_bank_call);
    EXPECT_TRUE(excluded);
    EXPECT_TRUE(dispatch_call);
    EXPECT_TRUE(terminal);
    EXPECT_TRUE(wrap);
    EXPECT_TRUE(lower_window);
    EXPECT_TRUE(upper_window);
    EXPECT_TRUE(mode1_window);
    EXPECT_EQ(bank3_windows, (std::set<uint32_t>{0x8000, 0xA000}));
}

}  // namespace
