// Writes the C++ sources of a checked translation: per bank, its edge
// arrays, records and dispatch table; then the dispatch over banks.
#pragma once

#include <string>
#include <vector>

#include "translation_file/translation_file.h"

inline constexpr int kBankCount = 64;

// File names, relative to the output directory: one per bank, then the
// dispatch. The set is fixed so that the build knows it before generating.
std::vector<std::string> generated_file_names();

// Throws std::runtime_error when a file cannot be written.
void emit_dispatch(const translation& t, const std::string& source_name, const std::string& out_dir);
