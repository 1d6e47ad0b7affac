// Reads what a translation needs from ld65's debug file (--dbgfile): where
// each assembled line's bytes went in the output, and whether they are
// code or data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct assembled_span {
    uint32_t address;      // CPU address of the first byte
    uint64_t file_offset;  // offset of the first byte in the output file
    uint32_t size;
    bool data;             // produced by .byte, .word and the like
    // "file.s:line" of the line that produced it; for a line inside a macro
    // or .repeat body, the line written in the program first and the body's
    // line in parentheses.
    std::string source;
};

// The spans that source lines produced in the output file named `image`
// (compared by file name only), sorted by file offset, one per offset:
// - a data directive's span (ld65 gives it a type) wins over every other
//   span of its bytes: inside a macro the directive's own line may carry
//   untyped spans, and only the line that expanded the macro the typed one;
//   a directive repeated by .repeat has typed spans that no line names, and
//   they are data too;
// - elsewhere the smallest span wins, since a macro or .repeat line also
//   spans its whole expansion, whose own lines have spans of their own.
// Throws std::runtime_error naming the debug file's line on a malformed
// record, and when no line lies in the image.
std::vector<assembled_span> read_line_spans(const std::string& dbg_path, const std::string& image_name);
