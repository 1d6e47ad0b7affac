// The generator's input rules: every broken rule stops it with the file,
// the line and the rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch_folder.h"
#include "translation_file/translation_file.h"
#include "translation_file/translation_rules.h"

namespace {

const std::string kGood =
    "kvx-translation 2\n"
    "insn 63 $E000 $A9 $0012 1 1\n"
    "edge sequential_fallthrough 0 63 $E002 \"\" \"\"\n";

// The text with the end record that counts its insn and edge lines.
std::string with_end(const std::string& text) {
    // Counting goes by line prefix only, so a malformed insn or edge line still counts. The end
    // record then matches, and the only fault left is the one each case plants.
    std::istringstream lines(text);
    std::size_t insns = 0, edges = 0;
    for (std::string line; std::getline(lines, line);) {
        insns += line.rfind("insn ", 0) == 0;
        edges += line.rfind("edge ", 0) == 0;
    }
    return text + "end " + std::to_string(insns) + " " + std::to_string(edges) + "\n";
}

// Parses and checks the text with its end record; returns the error text,
// or "" when the text is valid.
std::string verdict(const std::string& text) {
    // Errors from parsing and from check_translation both come back as the message, so a case may
    // break either a syntax rule or a rule that checking enforces.
    std::istringstream in(with_end(text));
    try {
        check_translation(parse_translation(in, "t.txt"), "t.txt");
    } catch (const translation_error& e) {
        return e.what();
    }
    return "";
}

// Describes one refused text: the file-and-line prefix its message must start with, and a fragment
// the message must contain.
struct broken_case {
    const char* name;
    std::string text;
    const char* where;  // "t.txt:LINE"
    const char* rule;   // a piece of the message
};

class BrokenTranslation : public ::testing::TestWithParam<broken_case> {};

// The message must begin with exactly "t.txt:LINE: ", so a case reported on the wrong line fails
// even when the rule text matches.
TEST_P(BrokenTranslation, StopsWithFileLineAndRule) {
    const broken_case& c = GetParam();
    const std::string error = verdict(c.text);
    EXPECT_EQ(error.rfind(std::string(c.where) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.rule), std::string::npos) << error;
}

const std::string kHead = "kvx-translation 2\n";
const std::string kEdge = "edge sequential_fallthrough 0 63 $E002 \"\" \"\"\n";

INSTANTIATE_TEST_SUITE_P(
    Rules, BrokenTranslation,
    ::testing::Values(
        broken_case{"DuplicateKey", kGood + "insn 63 $E000 $EA $0000 0 0\n", "t.txt:4", "key rule"},
        broken_case{"BankAbove63", kHead + "insn 64 $8000 $EA $0000 0 0\n", "t.txt:2", "bank 64 is outside 0..63"},
        broken_case{"PcBelow8000", kHead + "insn 1 $7FFF $EA $0000 0 0\n", "t.txt:2", "below $8000"},
        broken_case{"FixedWindowOtherBank", kHead + "insn 62 $E000 $EA $0000 0 0\n", "t.txt:2", "always holds bank 63"},
        broken_case{"OpcodeWithoutExecutor", kHead + "insn 63 $E000 $A1 $0010 1 0\n", "t.txt:2",
                    "opcode $A1 has no executor"},
        broken_case{"BranchWithoutExecutor", kHead + "insn 63 $E000 $50 $E004 1 0\n", "t.txt:2",
                    "opcode $50 has no executor"},
        broken_case{"WrongOperandLength", kHead + "insn 63 $E000 $AD $1234 1 0\n", "t.txt:2", "operand rule"},
        broken_case{"OperandOnImplied", kHead + "insn 63 $E000 $EA $0001 0 0\n", "t.txt:2", "operand rule"},
        broken_case{"WideOneByteOperand", kHead + "insn 63 $E000 $A9 $0100 1 0\n", "t.txt:2", "operand rule"},
        broken_case{"BranchOutOfReach", kHead + "insn 63 $E000 $D0 $E100 1 0\n", "t.txt:2", "out of reach"},
        broken_case{"UnknownKind", kHead + "insn 63 $E000 $EA $0000 0 1\nedge Sequential_fallthrough 0 63 $E001 \"\" \"\"\n",
                    "t.txt:3", "kind rule"},
        broken_case{"ModeAbove2", kHead + "insn 63 $E000 $EA $0000 0 1\nedge sequential_fallthrough 3 63 $E001 \"\" \"\"\n",
                    "t.txt:3", "mode 3"},
        broken_case{"TargetBankAbove63",
                    kHead + "insn 63 $E000 $EA $0000 0 1\nedge sequential_fallthrough 0 64 $E001 \"\" \"\"\n", "t.txt:3",
                    "target bank 64"},
        broken_case{"KindsOutOfOrder",
                    kHead + "insn 63 $E000 $20 $E100 2 2\nedge jsr_continuation 0 63 $E003 \"\" \"\"\n"
                            "edge direct_jsr 0 63 $E100 \"\" \"\"\n",
                    "t.txt:4", "order rule"},
        broken_case{"DetailTooLong",
                    kHead + "insn 63 $E000 $6C $0300 2 1\nedge finite_indirect_target 2 -1 $0000 \"\" \"" +
                        std::string(kMaxDetailBytes + 1, 'x') + "\"\n",
                    "t.txt:3", "exceeds 4096"},
        broken_case{"NulInDetail",
                    kHead + "insn 63 $E000 $EA $0000 0 1\nedge sequential_fallthrough 0 63 $E001 \"\" \"a\\x00b\"\n",
                    "t.txt:3", "text rule: a note or detail holds a NUL byte"},
        broken_case{"MissingVersion", "insn 63 $E000 $EA $0000 0 0\n", "t.txt:1", "first line"},
        broken_case{"OtherVersion", "kvx-translation 1\n", "t.txt:1", "version 1"},
        broken_case{"EdgeWithoutOwner", kHead + kEdge, "t.txt:2", "without an instruction"},
        broken_case{"TooFewEdges", kHead + "insn 63 $E000 $EA $0000 0 2\n" + kEdge, "t.txt:2", "1 more edge"},
        broken_case{"TooManyEdges", kGood + kEdge, "t.txt:4", "without an instruction"},
        broken_case{"BadEscape", kHead + "insn 63 $E000 $EA $0000 0 1\nedge sequential_fallthrough 0 63 $E001 \"\\q\" \"\"\n",
                    "t.txt:3", "bad escape"},
        broken_case{"UnterminatedText",
                    kHead + "insn 63 $E000 $EA $0000 0 1\nedge sequential_fallthrough 0 63 $E001 \"\" \"open\n", "t.txt:3",
                    "unterminated"},
        broken_case{"TrailingText", kHead + "insn 63 $E000 $EA $0000 0 0 9\n", "t.txt:2", "unexpected text"},
        broken_case{"PcNotHex", kHead + "insn 63 E000 $EA $0000 0 0\n", "t.txt:2", "bad pc"}),
    [](const ::testing::TestParamInfo<broken_case>& info) { return std::string(info.param.name); });

// Confirms that the base text alone passes.
TEST(TranslationRules, AcceptWhatTheRecordsAllow) {
    EXPECT_EQ(verdict(kGood), "");
    // A bank in two windows, one offset in both; a backward branch; an
    // instruction without edges; comments and blank lines; a mode-2 edge with
    // a detail of exactly the longest length; edges of one kind repeated.
    const std::string text = kHead +
                             "# comment\n\n"
                             "insn 59 $8006 $EA $0000 0 0\n"
                             "insn 59 $BA3F $EA $0000 0 0\n"
                             "insn 59 $A006 $EA $0000 0 0\n"
                             "insn 1 $8005 $D0 $8000 1 2\n"
                             "edge conditional_branch_fallthrough 0 1 $8007 \"\" \"\"\n"
                             "edge conditional_branch_target 0 1 $8000 \"\" \"\"\n"
                             "insn 63 $E000 $6C $03FF 2 3\n"
                             "edge finite_indirect_target 0 62 $C000 \"\" \"\"\n"
                             "edge finite_indirect_target 0 62 $C000 \"\" \"\"\n"
                             "edge scheduler_finite_target 2 -1 $0000 \"\" \"" +
                             std::string(kMaxDetailBytes, 'x') + "\"\n";
    // The branch at $8005 is two bytes, so it falls through to $8007. Its target $8000 lies 7
    // bytes back, well inside the signed 8-bit reach.
    EXPECT_EQ(verdict(text), "");
}

// The note holds the bytes a quoted text must escape: a quote, a backslash, a tab, a newline, two
// high bytes and a trailing NUL.
TEST(TranslationFile, TextsSurviveARoundTrip) {
    translation t;
    translation_instruction ins;
    ins.bank = 62;
    ins.pc = 0xC000;
    ins.opcode = 0x60;
    translation_edge e;
    e.kind = "return";
    e.mode = 1;
    e.note = "quote \" backslash \\ tab \t newline \n high \xC3\xA9 nul";
    // The NUL is appended separately because building a std::string from a literal stops at its
    // first NUL.
    e.note.push_back('\0');
    // A '#' inside a quoted text must not start a comment.
    e.detail = "hash # and \"quoted\"";
    ins.edges.push_back(e);
    t.instructions.push_back(ins);
    std::ostringstream out;
    // parse_translation refuses text without an end record, so this round trip passes only if
    // write_translation writes one.
    write_translation(out, t);
    std::istringstream in(out.str());
    const translation back = parse_translation(in, "round.txt");
    ASSERT_EQ(back.instructions.size(), 1u);
    ASSERT_EQ(back.instructions[0].edges.size(), 1u);
    EXPECT_EQ(back.instructions[0].edges[0].note, e.note);
    EXPECT_EQ(back.instructions[0].edges[0].detail, e.detail);
    EXPECT_EQ(back.instructions[0].edges[0].line, 3);
}

// The build runs the generator: a broken file makes it fail with the
// file, the line and the rule on its error output.
TEST(GeneratorProgram, BrokenFileStopsTheBuild) {
    ScratchFolder folder;
    const std::string input = folder.file("broken.txt");
    std::ofstream(input) << kHead << "insn 63 $E000 $A1 $0010 1 0\nend 1 0\n";
    const std::string log = folder.file("broken.log");
    // Runs the built generator with the input, the cartridge image and an output folder, each
    // quoted so paths may hold spaces. Its error output goes to the log.
    const std::string command = std::string("\"") + KVX_GEN_DISPATCH + "\" \"" + input + "\" \"" + KVX_CART_ROM +
                                "\" \"" + folder.file("out") + "\" 2> \"" + log + "\"";
    // The build sees the failure as a nonzero status from std::system.
    EXPECT_NE(std::system(command.c_str()), 0);
    std::ifstream err(log);
    std::string message;
    std::getline(err, message);
    EXPECT_EQ(message, input + ":2: opcode rule: opcode $A1 has no executor");
}

}  // namespace
