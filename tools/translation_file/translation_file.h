// The translation file: the text form in which a translation of a 6502
// program reaches the build. One instruction line per translated
// instruction, followed by one line per permitted successor (its edges, in
// order). docs/translation-format.md describes the grammar.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

inline constexpr int kTranslationFormatVersion = 2;
inline constexpr const char* kTranslationMagic = "kvx-translation";
// Longest detail text a snapshot can carry whole (annotation and guard texts).
inline constexpr std::size_t kMaxDetailBytes = 4096;

struct translation_edge {
    std::string kind;
    int mode = 0;
    int target_bank = -1;
    uint32_t target_pc = 0;
    std::string note;
    std::string detail;
    int line = 0;  // where it stood in the file
};

struct translation_instruction {
    int bank = 0;
    uint32_t pc = 0;
    int opcode = 0;
    uint32_t operand = 0;
    int operand_length = 0;
    std::vector<translation_edge> edges;
    // Where the instruction came from, for a reader of the generated code
    // ("flow.s:12"); empty when unknown.
    std::string source;
    int line = 0;
};

struct translation {
    std::vector<translation_instruction> instructions;
};

// A rule the input breaks: the file, its line and the rule, ready to print.
class translation_error : public std::runtime_error {
public:
    translation_error(const std::string& file, int line, const std::string& rule)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + rule), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

// Reads the grammar only (tokens, numbers, quoting, edge counts, the end
// record and its count); the content rules are check_translation's. Throws
// translation_error.
translation parse_translation(std::istream& in, const std::string& file_name);
// The same over a file. Throws std::runtime_error naming the file when it
// cannot be read.
translation read_translation_file(const std::string& path);
void write_translation(std::ostream& out, const translation& t);

// A text as a double-quoted token: backslash, quote and every byte outside
// printable ASCII become escapes, so any byte string survives a round trip.
std::string quote_text(const std::string& text);
// A token as an error message quotes it: at most a short piece, escaped,
// with "..." where it was cut.
std::string excerpt(const std::string& token);
