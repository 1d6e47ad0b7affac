// The emitter's output: a fixed set of files, one table per bank with code.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dispatch_emitter.h"
#include "translation_file.h"

namespace {

// Reads a whole file into a string. A file that cannot be opened yields "", so the absent-text
// checks below depend on the existence checks that run before them.
std::string read_all(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DispatchEmitter, WritesEveryFileAndTablesOnlyForBanksWithCode) {
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kvx_emit";
    std::filesystem::create_directories(dir);
    // Bank 3 gets two instructions. One at $B001 has one edge whose note and detail hold quotes
    // and an escaped byte. The other at $8000 has opcode $02 and no edges. Bank 4 gets none.
    std::istringstream in(
        "kvx-translation 1\n"
        "insn 3 $B001 $EA $0000 0 1\n"
        "edge sequential_fallthrough 0 3 $B002 \"a \\\"note\\\"\" \"\\x01?\"\n"
        "insn 3 $8000 $02 $0000 0 0\n");
    emit_dispatch(parse_translation(in, "e.txt"), "e.txt", dir.string());
    for (const std::string& name : generated_file_names()) EXPECT_TRUE(std::filesystem::exists(dir / name)) << name;
    const std::string bank3 = read_all(dir / "translation_bank_03.cpp");
    // The third field, 0x1001, equals 0xB001 & 0x1FFF. An instruction with edges points at its
    // edge array and gives its count.
    EXPECT_NE(bank3.find("constexpr translated_instruction kInsn_03_B001 = {3, 0xB001, 0x1001, 0x0000, 0, kEdges_03_B001, 1};"),
              std::string::npos);
    // Without edges the record holds nullptr and a count of 0.
    EXPECT_NE(bank3.find("kInsn_03_8000 = {3, 0x8000, 0x0000, 0x0000, 0, nullptr, 0};"), std::string::npos);
    EXPECT_NE(bank3.find("{exec_jam, &kInsn_03_8000}"), std::string::npos);
    // Texts become literals with the same bytes.
    EXPECT_NE(bank3.find("\"a \\\"note\\\"\", \"\\001\\077\""), std::string::npos);
    // Bank 4's file is still written, as the loop above checks, but it defines no bank table.
    EXPECT_EQ(read_all(dir / "translation_bank_04.cpp").find("kBank04"), std::string::npos);
    const std::string dispatch = read_all(dir / "translation_dispatch.cpp");
    // Only banks that hold code appear in the dispatch list.
    EXPECT_NE(dispatch.find("&kBank03,"), std::string::npos);
    EXPECT_EQ(dispatch.find("&kBank04"), std::string::npos);
    std::filesystem::remove_all(dir);
}

}  // namespace
