// Each bank's selection over the whole program counter: a window index per
// 8 KiB window the bank runs in, so one offset may have a case in each of
// two windows, and every other program counter misses.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "generator/dispatch_emitter.h"
#include "translation_file/translation_file.h"
#include "translation_file/translation_rules.h"

namespace {

// The record a program counter selects in the bank, or null for a miss.
const translation_instruction* selected(const bank_selection& s, uint32_t pc) {
    const std::vector<uint16_t>& window = s.windows[pc >> 13];
    if (window.empty() || window[pc & 0x1FFF] == 0) return nullptr;
    return s.cases[window[pc & 0x1FFF] - 1u];
}

translation parsed(const std::string& text) {
    std::istringstream in(text);
    return parse_translation(in, "t.txt");
}

const std::string kOneOffsetTwoWindows =
    "kvx-translation 2\n"
    "insn 3 $A010 $EA $0000 0 0\n"
    "insn 3 $8010 $E8 $0000 0 0\n"
    "insn 3 $8000 $C8 $0000 0 0\n"
    "end 3 0\n";

TEST(BankSelection, OneOffsetInTwoWindowsIsTwoCases) {
    const translation t = parsed(kOneOffsetTwoWindows);
    EXPECT_NO_THROW(check_translation(t, "t.txt"));
    std::vector<const translation_instruction*> list;
    for (const translation_instruction& ins : t.instructions) list.push_back(&ins);
    const bank_selection s = select_bank(list);
    ASSERT_EQ(s.windows.size(), 8u);
    ASSERT_EQ(s.cases.size(), 3u);
    for (const translation_instruction& ins : t.instructions) {
        const translation_instruction* hit = selected(s, ins.pc);
        ASSERT_NE(hit, nullptr) << std::hex << ins.pc;
        EXPECT_EQ(hit, &ins) << std::hex << ins.pc;
    }
    // The same offset in a window where the bank has no code at it misses,
    // and so does every window the bank does not run in.
    for (uint32_t pc : {0x8011u, 0xA000u, 0xA011u, 0xC010u, 0xE010u, 0x0010u, 0x6010u})
        EXPECT_EQ(selected(s, pc), nullptr) << std::hex << pc;
    for (int w : {0, 1, 2, 3, 6, 7}) EXPECT_TRUE(s.windows[std::size_t(w)].empty()) << w;
}

// In the cartridge's translation every record is selected by its own bank
// and pc, and nothing else is.
TEST(BankSelection, EveryCartridgeRecordIsSelectedByItsWholePc) {
    std::ifstream in(KVX_CART_TRANSLATION);
    ASSERT_TRUE(in) << KVX_CART_TRANSLATION;
    const translation t = parse_translation(in, KVX_CART_TRANSLATION);
    std::vector<std::vector<const translation_instruction*>> banks(kBankCount);
    for (const translation_instruction& ins : t.instructions) banks[std::size_t(ins.bank)].push_back(&ins);
    for (int b = 0; b < kBankCount; ++b) {
        const bank_selection s = select_bank(banks[std::size_t(b)]);
        std::size_t entries = 0;
        for (const std::vector<uint16_t>& window : s.windows)
            for (uint16_t e : window) entries += e != 0;
        EXPECT_EQ(entries, banks[std::size_t(b)].size()) << "bank " << b;
        for (const translation_instruction* ins : banks[std::size_t(b)])
            EXPECT_EQ(selected(s, ins->pc), ins) << "bank " << b << " pc " << std::hex << ins->pc;
    }
}

}  // namespace
