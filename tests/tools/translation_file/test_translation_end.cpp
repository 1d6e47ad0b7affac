// A translation file states its own size: a file cut short, miscounted or
// with records after its end record does not pass, and errors name the
// file and quote a bad token only in part.
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>
#include <string>

#include "support/scratch_folder.h"
#include "translation_file/translation_file.h"

namespace {

// Parses the text under the name "t.txt" and returns the translation_error message, or "" when the
// text parses. Any other exception escapes and fails the test.
std::string parse_error(const std::string& text) {
    std::istringstream in(text);
    try {
        parse_translation(in, "t.txt");
    } catch (const translation_error& e) {
        return e.what();
    }
    return "";
}

const std::string kTwo =
    "kvx-translation 2\n"
    "insn 63 $E000 $A9 $0012 1 1 \"a.s:1\"\n"
    "edge sequential_fallthrough 0 63 $E002 \"\" \"\"\n"
    "insn 63 $E002 $60 $0000 0 1\n"
    "edge return 1 -1 $0000 \"\" \"\"\n";

TEST(TranslationEnd, FilesThatDoNotStateTheirSizeRightAreRefused) {
    struct hostile {
        const char* name;
        std::string text;
        std::string error;
    } cases[] = {
        {"NoEndRecord", kTwo, "t.txt:5: the file ends without its end record"},
        {"CutAfterTheFirstInstruction", kTwo.substr(0, kTwo.find("insn 63 $E002")),
         "t.txt:3: the file ends without its end record"},
        {"FewerInstructions", kTwo + "end 3 2\n", "t.txt:6: the end record counts 3 instruction(s) and 2 edge(s)"},
        {"FewerEdges", kTwo + "end 2 3\n", "t.txt:6: the end record counts 2 instruction(s) and 3 edge(s)"},
        {"RecordAfterTheEnd", kTwo + "end 2 2\ninsn 63 $E003 $EA $0000 0 0\n",
         "t.txt:7: a record after the end record of line 6"},
        {"EndBeforeTheEdges", "kvx-translation 2\ninsn 63 $E000 $EA $0000 0 1\nend 1 0\n",
         "t.txt:2: instruction promises 1 more edge line(s)"},
        {"BadCount", kTwo + "end 2 x\n", "t.txt:6: bad edge count \"x\""},
        {"LongToken", "kvx-translation 2\ninsn 63 $" + std::string(1 << 20, 'E') + " $EA $0000 0 0\n",
         "t.txt:2: bad pc \"$" + std::string(39, 'E') + "\"... (1048577 bytes)"},
        {"LongRecordName", "kvx-translation 2\n" + std::string(100000, 'q') + "\n",
         "t.txt:2: unknown record \"" + std::string(40, 'q') + "\"... (100000 bytes)"},
    };
    for (const hostile& c : cases) {
        const std::string error = parse_error(c.text);
        // rfind at position 0 is a prefix test, so a message may carry more text after the
        // expected part.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.name << ": " << error.substr(0, 200);
        // The bound stops a megabyte token from being echoed in full. LongToken quotes "$" and 39
        // of its E's, 40 bytes in all, then "..." and the full size 1048577.
        EXPECT_LT(error.size(), 200u) << c.name;
    }
    // Comments and blank lines after the end record are accepted.
    EXPECT_EQ(parse_error(kTwo + "end 2 2\n# a comment after the end\n\n"), "");
}

// The cartridge's own file, cut after any instruction with its edges,
// does not pass; whole, it does.
TEST(TranslationEnd, TheCartridgesFileCutAtAnyInstructionBoundaryIsRefused) {
    const translation whole = read_translation_file(KVX_CART_TRANSLATION);
    std::ostringstream out;
    // The file is rewritten through write_translation, so the cuts fall on the writer's own line
    // layout. The parse check below confirms the rewrite keeps every instruction.
    write_translation(out, whole);
    const std::string text = out.str();
    std::istringstream in(text);
    EXPECT_EQ(parse_translation(in, "t.txt").instructions.size(), whole.instructions.size());
    std::size_t cuts = 0;
    // Each "\ninsn " marks the boundary after an instruction and all its edges. Keeping the
    // newline (at + 1) makes each cut end on a whole line.
    for (std::size_t at = text.find("\ninsn "); at != std::string::npos; at = text.find("\ninsn ", at + 1)) {
        // Boundaries 0, 97, 194 and so on are parsed, while cuts still counts every boundary.
        if (cuts++ % 97 != 0) continue;  // a spread of boundaries keeps the test quick
        const std::string error = parse_error(text.substr(0, at + 1));
        EXPECT_NE(error.find("the file ends without its end record"), std::string::npos) << error;
    }
    // This cut drops only the end record and keeps every instruction and edge.
    const std::string error = parse_error(text.substr(0, text.rfind("end ")));
    EXPECT_NE(error.find("the file ends without its end record"), std::string::npos) << error;
    // More than 100 boundaries means at least two of them, 0 and 97, were actually tested.
    EXPECT_GT(cuts, 100u);
}

// A folder and a missing path must each fail with the path and their own exact message.
TEST(TranslationEnd, AFolderOrAMissingFileIsNamed) {
    ScratchFolder folder;
    try {
        read_translation_file(folder.path().string());
        ADD_FAILURE() << "a folder was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), folder.path().string() + ": is a folder, not a file");
    }
    try {
        read_translation_file(folder.file("none.txt"));
        ADD_FAILURE() << "a missing file was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), folder.file("none.txt") + ": cannot open the file");
    }
}

}  // namespace
