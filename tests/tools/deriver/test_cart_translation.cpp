// The translation derived from the bundled cartridge: checked, true to the
// image's bytes, and reaching every executor and every edge shape the
// cartridge exercises.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cpu/opcode_table.h"
#include "deriver/cart_notes.h"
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
    // All but JAM's: only the cartridge's JAM build holds one (tests/cart).
    EXPECT_EQ(opcodes.count(0x02), 0u);
    EXPECT_EQ(opcodes.size(), 126u);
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

// The fields of one debug-file record: `type<TAB>key=value,...`. Good
// enough for ld65's seg and span records, whose values hold no comma.
std::map<std::string, std::string> dbg_fields(const std::string& line) {
    std::map<std::string, std::string> fields;
    std::istringstream in(line.substr(line.find('\t') + 1));
    std::string field;
    while (std::getline(in, field, ',')) {
        const std::size_t eq = field.find('=');
        fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return fields;
}

struct byte_range {
    uint64_t begin, end;  // file offsets
};

// The file offsets of every span the debug file types as data (ld65 types
// the spans of data directives), whether or not a line record names it.
struct typed_data {
    std::vector<byte_range> ranges;
    std::size_t named_by_no_line = 0;
};

typed_data read_typed_data(const std::string& dbg) {
    std::ifstream in(dbg);
    std::map<std::string, uint64_t> seg_offset;  // segments in the image
    std::vector<std::map<std::string, std::string>> spans;
    std::set<std::string> named;  // span ids that line records name
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("seg\t", 0) == 0) {
            auto f = dbg_fields(line);
            if (f["oname"].find("kvx_test_cart.nes") != std::string::npos)
                seg_offset[f["id"]] = std::stoull(f["ooffs"]);
        } else if (line.rfind("span\t", 0) == 0) {
            spans.push_back(dbg_fields(line));
        } else if (line.rfind("line\t", 0) == 0) {
            auto f = dbg_fields(line);
            std::istringstream list(f["span"]);
            std::string id;
            while (std::getline(list, id, '+')) named.insert(id);
        }
    }
    typed_data out;
    for (auto& f : spans) {
        if (!f.count("type") || !seg_offset.count(f["seg"])) continue;
        const uint64_t begin = seg_offset[f["seg"]] + std::stoull(f["start"]);
        const uint64_t size = std::stoull(f["size"]);
        if (size == 0) continue;
        out.ranges.push_back(byte_range{begin, begin + size});
        out.named_by_no_line += named.count(f["id"]) == 0;
    }
    return out;
}

// Every byte ld65 types as data stays data, also where no line record
// names its span (a .byte line repeated by .repeat): the only instruction
// over typed bytes is one that kvx_instruction spells as data, exactly its
// own line's bytes.
TEST_F(CartTranslation, NoInstructionLiesInTypedData) {
    const typed_data data = read_typed_data(KVX_CART_DBG);
    ASSERT_FALSE(data.ranges.empty());
    EXPECT_GT(data.named_by_no_line, 0u) << "the cartridge no longer holds a repeated data directive";
    std::set<std::pair<int, uint32_t>> spelled;
    for (const cart_note& n : read_cart_notes(KVX_CART_NOTES))
        if (n.kind == note_instruction) spelled.insert({n.bank, n.pc});
    std::size_t spelled_found = 0;
    for (const translation_instruction& ins : t.instructions) {
        const uint64_t begin = 16 + uint64_t(ins.bank) * 8192 + (ins.pc & 0x1FFF);
        const uint64_t end = begin + 1 + uint64_t(ins.operand_length);
        for (const byte_range& r : data.ranges) {
            if (r.end <= begin || end <= r.begin) continue;
            const bool is_spelled = spelled.count({ins.bank, ins.pc}) && r.begin == begin && r.end == end;
            EXPECT_TRUE(is_spelled) << "bank " << ins.bank << " pc $" << std::hex << ins.pc
                                    << " lies in typed data at file offsets $" << r.begin << "-$" << r.end;
            spelled_found += is_spelled;
        }
    }
    EXPECT_EQ(spelled_found, spelled.size());
}

}  // namespace
