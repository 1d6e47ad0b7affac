// Reading ld65's debug file: which bytes each line produced, code or data,
// and clear errors on a file that is not what ld65 writes.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>

#include "deriver/ld65_debug.h"
#include "support/scratch_folder.h"

namespace {

// ld65 2.19's output for this program (start = $8000, records that the
// reader ignores left out), and a segment of another output file:
//
//    1  .macro pair p, q
//    2      .byte p, q
//    3  .endmacro
//    4  .macro load_and_return
//    5      lda #2
//    6      rts
//    7  .endmacro
//    ...
//   10      lda #1
//   11      pair $EA, $EA
//   12      .byte $60
//   13      load_and_return
const std::string kProgram =
    "version\tmajor=2,minor=0\n"
    "info\tcsym=0,file=1,lib=0,line=8,mod=0,scope=0,seg=2,span=10,sym=0,type=1\n"
    "file\tid=0,name=\"/src/f.s\",size=180,mtime=0x6B2194D3,mod=0\n"
    "line\tid=0,file=0,line=11,span=2\n"
    "line\tid=1,file=0,line=9\n"
    "line\tid=2,file=0,line=12,span=4\n"
    "line\tid=3,file=0,line=5,type=2,count=1,span=5\n"
    "line\tid=4,file=0,line=13,span=8\n"
    "line\tid=5,file=0,line=2,type=2,count=1,span=3+1\n"
    "line\tid=6,file=0,line=10,span=0+9\n"
    "line\tid=7,file=0,line=6,type=2,count=1,span=6\n"
    "seg\tid=0,name=\"CODE\",start=0x008000,size=0x0008,addrsize=absolute,type=ro,oname=\"/out/f.bin\",ooffs=0\n"
    "seg\tid=1,name=\"OTHER\",start=0x00C000,size=0x0002,addrsize=absolute,type=ro,oname=\"g.bin\",ooffs=0\n"
    "span\tid=0,seg=0,start=0,size=2\n"
    "span\tid=1,seg=0,start=2,size=1\n"
    "span\tid=2,seg=0,start=2,size=2,type=0\n"
    "span\tid=3,seg=0,start=3,size=1\n"
    "span\tid=4,seg=0,start=4,size=1,type=1\n"
    "span\tid=5,seg=0,start=5,size=2\n"
    "span\tid=6,seg=0,start=7,size=1\n"
    "span\tid=7,seg=0,start=0,size=8\n"
    "span\tid=8,seg=0,start=5,size=3\n"
    "span\tid=9,seg=1,start=0,size=2\n"
    "type\tid=0,val=\"800220\"\n";

// Every call writes to the same f.dbg, replacing the last case's text. The expected messages below
// are prefixed with this path.
std::string write_dbg(const ScratchFolder& folder, const std::string& text) {
    const std::string path = folder.file("f.dbg");
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Gives the reader's message, or an empty string when the file reads without error, so a case that
// expects an error then fails its find.
std::string error_of(const ScratchFolder& folder, const std::string& text) {
    try {
        read_line_spans(write_dbg(folder, text), "f.bin");
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(Ld65Debug, EachOffsetKeepsItsDirectiveOrItsSmallestLine) {
    ScratchFolder folder;
    const std::vector<assembled_span> spans = read_line_spans(write_dbg(folder, kProgram), "/elsewhere/f.bin");
    struct expected {
        uint32_t address;
        uint32_t size;
        bool data;
        const char* source;
    } want[] = {
        {0x8000, 2, false, "f.s:10"},
        // The macro's .byte line has only untyped parts; the line that
        // expanded it carries the typed span: both bytes are data.
        {0x8002, 2, true, "f.s:11"},
        {0x8004, 1, true, "f.s:12"},
        {0x8005, 2, false, "f.s:13 (f.s:5)"},
        {0x8007, 1, false, "f.s:13 (f.s:6)"},
    };
    ASSERT_EQ(spans.size(), std::size(want));
    for (std::size_t i = 0; i < spans.size(); ++i) {
        EXPECT_EQ(spans[i].address, want[i].address) << i;
        // CODE starts at $8000 with ooffs 0, so each file offset is its address minus $8000.
        EXPECT_EQ(spans[i].file_offset, want[i].address - 0x8000u) << i;
        EXPECT_EQ(spans[i].size, want[i].size) << i;
        EXPECT_EQ(spans[i].data, want[i].data) << i;
        EXPECT_EQ(spans[i].source, want[i].source) << i;
    }
}

// Only the first occurrence changes. A pattern that kProgram lacks is reported, so a mistyped case
// cannot pass unnoticed.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Each error gives the record's 1-based line. For example, version is 1, info 2, file 3, the eight
// line records 4 to 11, the segments 12 and 13, and spans 0 to 9 are 14 to 23, so span 3 is 17. A
// record appended after the type record is 25.
TEST(Ld65Debug, MalformedFilesStopWithTheirLine) {
    ScratchFolder folder;
    const std::string where = folder.file("f.dbg") + ":";
    struct broken {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "empty, not an ld65 debug file"},
        {replaced(kProgram, "major=2", "major=3"), where + "1: debug file version 3 is not supported"},
        {"file\tid=0,name=\"f.s\"\n", where + "1: the first record must be ld65's version record"},
        {replaced(kProgram, "span\tid=3,seg=0,start=3,size=1", "span\tid=3,seg=0,start=3,size=1x"),
         where + "17: bad size '1x'"},
        {replaced(kProgram, "span\tid=3,seg=0,start=3,size=1", "span\tid=3,seg=0,start=3"),
         where + "17: record lacks size"},
        {replaced(kProgram, "span=3+1", "span=3+"), where + "9: bad span list '3+'"},
        {replaced(kProgram, "span=3+1", "span=3+77"), where + "9: line refers to span 77, which has no record"},
        {replaced(kProgram, "line\tid=6,file=0", "line\tid=6,file=4"), where + "10: line names file 4"},
        {replaced(kProgram, "name=\"/src/f.s\"", "name=\"/src/f.s"), where + "3: unterminated quoted value of name"},
        {replaced(kProgram, "line\tid=1,", "line id=1,"), where + "5: a record is its type, a tab and its fields"},
        {replaced(kProgram, "start=0x008000", "start=0x00FFFC"), where + "18: span lies outside the 64 KiB"},
        {replaced(kProgram, "oname=\"/out/f.bin\"", "oname=\"/out/h.bin\""), "no assembled line lies in f.bin"},
        {replaced(kProgram, "start=0x008000", "start=0x1000000"), where + "12: bad start '0x1000000'"},
        // The file's own counts, and records or fields that would quietly
        // replace others.
        {replaced(kProgram, "line\tid=1,file=0,line=9\n", ""),
         where + "2: the info record counts 8 line record(s), but the file holds 7"},
        {replaced(kProgram, "span\tid=9,seg=1,start=0,size=2\n", ""),
         where + "2: the info record counts 10 span record(s), but the file holds 9"},
        {replaced(kProgram, "line\tid=1,file=0,line=9", "line\tid=0,file=0,line=9"), where + "5: line id 0 appears twice"},
        {kProgram + "span\tid=9,seg=1,start=0,size=2\n", where + "25: span id 9 appears twice"},
        {replaced(kProgram, "span\tid=3,seg=0,start=3,size=1", "span\tid=3,seg=0,start=3,size=1,size=2"),
         where + "17: field size appears twice"},
        {kProgram + "info\tfile=1\n", where + "25: a second info record (the first is " + where + "2)"},
        {kProgram + "version\tmajor=2,minor=0\n", where + "25: a second version record"},
        {replaced(kProgram, "info\tcsym=0,file=1,lib=0,line=8,mod=0,scope=0,seg=2,span=10,sym=0,type=1\n", ""),
         where + "2: the info record, which counts the records, must come second"},
        {replaced(kProgram, "line=8,mod", "mod"), where + "2: the info record does not count the line records"},
        {replaced(kProgram, "start=3,size=1", "start=3,size=" + std::string(100000, '7')),
         where + "17: bad size '" + std::string(40, '7') + "... (100000 bytes)'"},
    };
    // Each message must contain the expected text and stay under 300 characters. The 100000-digit
    // size shows a long value cut to its first 40 characters and its length.
    for (const broken& c : cases) {
        const std::string error = error_of(folder, c.text);
        EXPECT_NE(error.find(c.error), std::string::npos) << "got: " << error.substr(0, 300) << "\nwant: " << c.error;
        EXPECT_LT(error.size(), 300u);
    }
    // A folder given as the debug file must fail with exactly its own message.
    try {
        read_line_spans(folder.path().string(), "f.bin");
        ADD_FAILURE() << "a folder was read";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), folder.path().string() + ": is a folder, not a file");
    }
}

// A .byte line repeated by .repeat: the lines name untyped one-byte pieces
// and no line names the typed span over them, whose bytes are data still.
TEST(Ld65Debug, TypedSpansThatNoLineNamesAreData) {
    // The info record's span count rises to 11 to fit the added record. Otherwise the count check
    // would fail first.
    ScratchFolder folder;
    std::string text = replaced(kProgram, "span=10,", "span=11,");
    text = replaced(text, "span\tid=9,", "span\tid=10,seg=0,start=0,size=2,type=0\nspan\tid=9,");
    const std::vector<assembled_span> spans = read_line_spans(write_dbg(folder, text), "f.bin");
    ASSERT_FALSE(spans.empty());
    EXPECT_EQ(spans[0].address, 0x8000u);
    EXPECT_EQ(spans[0].size, 2u);
    EXPECT_TRUE(spans[0].data);
    EXPECT_EQ(spans[0].source, "f.s:10");
}

}  // namespace
