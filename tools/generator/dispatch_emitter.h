// Writes the C++ sources of a checked translation: per bank, its edge
// arrays, records and dispatch table; then the dispatch over banks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "translation_file/translation_file.h"

inline constexpr int kBankCount = 64;

// File names, relative to the output directory: one per bank, then the
// dispatch. The set is fixed so that the build knows it before generating.
std::vector<std::string> generated_file_names();

// The selection of one bank's cases, in pc order: per CPU window (pc >>
// 13), the case number + 1 of each offset in it, or an empty index for a
// window without code. `list` holds the records of one bank, no two with
// one pc.
struct bank_selection {
    std::vector<const translation_instruction*> cases;
    std::vector<std::vector<uint16_t>> windows;
};
bank_selection select_bank(const std::vector<const translation_instruction*>& list);

// Writes the files into `out_dir` (made if missing) as a whole: into a
// folder beside it first, which replaces it once every file is written.
// Throws std::runtime_error naming the path when a file cannot be written;
// `out_dir` is then as it was.
void emit_dispatch(const translation& t, const std::string& source_name, const std::string& out_dir);
