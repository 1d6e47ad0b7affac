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
    bool data;             // .byte, .word and the like
    std::string source;    // "file.s:line" of the line that produced it
};

// The spans that source lines produced in the output file named `image`
// (compared by file name only), keeping at each file offset the smallest:
// a macro or .repeat line spans its whole expansion, whose own lines have
// spans of their own. Sorted by file offset. Throws std::runtime_error.
std::vector<assembled_span> read_line_spans(const std::string& dbg_path, const std::string& image_name);
