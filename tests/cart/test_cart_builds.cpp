// The cartridge's two builds: the default one runs nothing that a 2A03
// does differently from the core, the JAM build keeps the JAM that only the
// core leaves, and between them they reach every executor.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "cpu/opcode_table.h"
#include "translation_file/translation_file.h"

namespace {

constexpr uint8_t kJam = 0x02;

translation read_translation(const char* path) {
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    return parse_translation(in, path);
}

std::multiset<int> opcodes_of(const translation& t) {
    std::multiset<int> opcodes;
    for (const translation_instruction& ins : t.instructions) opcodes.insert(ins.opcode);
    return opcodes;
}

// The default build reaches every executor but JAM's; the JAM build adds
// its one JAM.
TEST(CartBuilds, BetweenThemTheBuildsReachEveryExecutor) {
    std::set<int> executors;
    for (int opcode = 0; opcode < 256; ++opcode)
        if (kOpcodeTable[std::size_t(opcode)].executor) executors.insert(opcode);
    ASSERT_EQ(executors.count(kJam), 1u);

    const std::multiset<int> jam_build = opcodes_of(read_translation(KVX_CART_JAM_TRANSLATION));
    EXPECT_EQ(std::set<int>(jam_build.begin(), jam_build.end()), executors);
    EXPECT_EQ(jam_build.count(kJam), 1u);

    const std::multiset<int> by_default = opcodes_of(read_translation(KVX_CART_TRANSLATION));
    executors.erase(kJam);
    EXPECT_EQ(std::set<int>(by_default.begin(), by_default.end()), executors);
}

}  // namespace
