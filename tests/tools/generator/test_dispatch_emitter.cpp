// The emitter's output: a fixed set of files, one table per bank with code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/opcode_table.h"
#include "generator/disassembly.h"
#include "generator/dispatch_emitter.h"
#include "support/scratch_folder.h"
#include "translation_file/translation_file.h"

namespace {

std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DispatchEmitter, WritesEveryFileAndTablesOnlyForBanksWithCode) {
    ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    std::istringstream in(
        "kvx-translation 2\n"
        "insn 3 $B001 $EA $0000 0 1 \"a.s:3 (m\\\\.inc:\\x0A9)\"\n"
        "edge sequential_fallthrough 0 3 $B002 \"a \\\"note\\\"\" \"\\x01?\"\n"
        "insn 3 $8000 $02 $0000 0 0\n"
        "insn 3 $8001 $6C $0300 2 2\n"
        "edge finite_indirect_target 0 -1 $8000 \"\" \"\"\n"
        "edge stack_dispatch_terminal 1 -1 $0000 \"\" \"\"\n"
        "end 3 3\n");
    emit_dispatch(parse_translation(in, "e.txt"), "e.txt", dir.string());
    for (const std::string& name : generated_file_names()) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    const std::string bank3 = read_all(dir / "translation_bank_03.cpp");
    EXPECT_NE(bank3.find("constexpr translated_instruction kInsn_03_B001 = {3, 0xB001, 0x1001, 0x0000, 0, kEdges_03_B001, 1};"),
              std::string::npos);
    EXPECT_NE(bank3.find("kInsn_03_8000 = {3, 0x8000, 0x0000, 0x0000, 0, nullptr, 0};"), std::string::npos);
    EXPECT_NE(bank3.find("{exec_jam, &kInsn_03_8000},  // JAM\n"), std::string::npos);
    EXPECT_NE(bank3.find("{exec_jmp_ind, &kInsn_03_8001},  // JMP ($0300)\n"), std::string::npos);
    // Each record says what it is and where it came from; a backslash or a
    // line break in the source cannot end or continue the comment.
    EXPECT_NE(bank3.find("\n// $B001: NOP  a.s:3 (m?.inc:?9)\nconstexpr control_flow_edge kEdges_03_B001[]"),
              std::string::npos);
    EXPECT_NE(bank3.find("\n// $8001: JMP ($0300)\nconstexpr control_flow_edge kEdges_03_8001[]"), std::string::npos);
    // Texts become literals with the same bytes; a kind the core asks for
    // gets its enumerator, every other kind flow_other.
    EXPECT_NE(bank3.find("{flow_sequential_fallthrough, \"sequential_fallthrough\", edge_resolved, 3, 0xB002, "
                         "\"a \\\"note\\\"\", \"\\001\\077\"},"),
              std::string::npos);
    EXPECT_NE(bank3.find("{flow_other, \"finite_indirect_target\", edge_resolved, -1, 0x8000, \"\", \"\"},"),
              std::string::npos);
    EXPECT_NE(bank3.find("{flow_other, \"stack_dispatch_terminal\", edge_runtime, -1, 0x0000, \"\", \"\"},"),
              std::string::npos);
    EXPECT_EQ(read_all(dir / "translation_bank_04.cpp").find("kBank04"), std::string::npos);
    const std::string dispatch = read_all(dir / "translation_dispatch.cpp");
    EXPECT_NE(dispatch.find("&kBank03,"), std::string::npos);
    EXPECT_EQ(dispatch.find("&kBank04"), std::string::npos);
}

// Every instruction of the cartridge (all 127 executors) gets one case,
// binding its own record to its opcode's executor, and no bank gets more.
TEST(DispatchEmitter, EachCaseBindsItsRecordToItsOpcodesExecutor) {
    std::ifstream in(KVX_CART_TRANSLATION);
    ASSERT_TRUE(in) << KVX_CART_TRANSLATION;
    const translation t = parse_translation(in, KVX_CART_TRANSLATION);
    ScratchFolder folder;
    const std::filesystem::path& dir = folder.path();
    emit_dispatch(t, KVX_CART_TRANSLATION, dir.string());
    std::vector<std::string> banks;
    for (int b = 0; b < kBankCount; ++b) banks.push_back(read_all(dir / generated_file_names()[std::size_t(b)]));
    std::vector<std::size_t> cases(kBankCount, 0);
    char line[96];
    for (const translation_instruction& ins : t.instructions) {
        std::snprintf(line, sizeof line, "    {%s, &kInsn_%02d_%04X},  // %s\n",
                      kOpcodeTable[std::size_t(ins.opcode)].executor, ins.bank, unsigned(ins.pc),
                      disassemble(ins.opcode, ins.operand).c_str());
        EXPECT_NE(banks[std::size_t(ins.bank)].find(line), std::string::npos) << line;
        ++cases[std::size_t(ins.bank)];
    }
    for (int b = 0; b < kBankCount; ++b) {
        const std::string& text = banks[std::size_t(b)];
        std::size_t listed = 0;
        for (std::size_t at = text.find(", &kInsn_"); at != std::string::npos; at = text.find(", &kInsn_", at + 1))
            ++listed;
        EXPECT_EQ(listed, cases[std::size_t(b)]) << "bank " << b;
    }
}

// The order of the records in the file means nothing: reversed, the
// cartridge's translation generates the same sources.
TEST(DispatchEmitter, RecordOrderChangesNothing) {
    std::ifstream in(KVX_CART_TRANSLATION);
    ASSERT_TRUE(in) << KVX_CART_TRANSLATION;
    translation t = parse_translation(in, KVX_CART_TRANSLATION);
    ScratchFolder folder;
    const std::filesystem::path& base = folder.path();
    std::filesystem::create_directories(base / "a");
    std::filesystem::create_directories(base / "b");
    emit_dispatch(t, "x", (base / "a").string());
    std::reverse(t.instructions.begin(), t.instructions.end());
    emit_dispatch(t, "x", (base / "b").string());
    for (const std::string& name : generated_file_names())
        EXPECT_EQ(read_all(base / "a" / name), read_all(base / "b" / name)) << name;
}

}  // namespace
