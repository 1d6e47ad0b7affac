/*
 * Reads and writes the translation text format, one record per line. The first real line is the
 * magic word and version; each "insn" line states how many "edge" lines follow and belong to it,
 * and a closing "end" line repeats the instruction and edge counts so that a file cut short is
 * refused. line_reader splits one line into words, decimals, $-hex values and quoted texts,
 * throwing translation_error with the file and line. write_translation emits the same layout, with
 * quote_text producing the escapes that quoted() undoes.
 */
#include "translation_file/translation_file.h"

#include <cctype>
#include <cstdio>
#include <sstream>

#include "translation_file/input_file.h"

namespace {

// Splits one line into tokens: bare words, or double-quoted texts with
// their escapes undone.
class line_reader {
public:
    // Keeps references to the line text and file name, which must outlive the reader;
    // parse_translation builds one per line from locals.
    line_reader(const std::string& text, const std::string& file, int line)
        : text_(text), file_(file), line_(line) {}

    [[noreturn]] void fail(const std::string& what) const { throw translation_error(file_, line_, what); }

    bool at_end() {
        skip_space();
        return pos_ >= text_.size();
    }

    bool at_quote() {
        skip_space();
        return pos_ < text_.size() && text_[pos_] == '"';
    }

    // A run of non-space bytes; a quoted text would come back here with its quotes, which is why
    // quoted fields go through quoted().
    std::string word(const char* what) {
        skip_space();
        const std::size_t start = pos_;
        while (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
        if (start == pos_) fail(std::string("missing ") + what);
        return text_.substr(start, pos_ - start);
    }

    // Accepts an optional '-' and then digits only, at most 12 characters in all; "+5" and "1e3"
    // fail, while "007" reads as 7.
    long decimal(const char* what, long low, long high) {
        const std::string w = word(what);
        std::size_t i = (w[0] == '-') ? 1 : 0;
        if (i == w.size() || w.size() > 12) fail(std::string("bad ") + what + " " + excerpt(w));
        for (; i < w.size(); ++i)
            if (!std::isdigit(static_cast<unsigned char>(w[i]))) fail(std::string("bad ") + what + " " + excerpt(w));
        const long v = std::stol(w);
        if (v < low || v > high)
            fail(std::string(what) + " " + w + " is outside " + std::to_string(low) + ".." + std::to_string(high));
        return v;
    }

    // $-prefixed hexadecimal of at most `digits` digits.
    uint32_t hex(const char* what, int digits) {
        // A lone "$", a missing '$' or too many digits all fail; with 4 digits, "$C000" gives
        // 0xC000.
        const std::string w = word(what);
        if (w.size() < 2 || w[0] != '$' || int(w.size()) - 1 > digits)
            fail(std::string("bad ") + what + " " + excerpt(w) + " (want $ and up to " + std::to_string(digits) +
                 " hex digits)");
        uint32_t v = 0;
        for (std::size_t i = 1; i < w.size(); ++i) {
            const int d = hex_digit(w[i]);
            if (d < 0) fail(std::string("bad ") + what + " " + excerpt(w));
            v = v * 16 + uint32_t(d);
        }
        return v;
    }

    // Undoes only \\, \" and \xHH, so "\x41" gives 'A'. The closing quote must be followed by a
    // space or the end of the line, so "a"b fails.
    std::string quoted(const char* what) {
        skip_space();
        if (pos_ >= text_.size() || text_[pos_] != '"') fail(std::string("missing quoted ") + what);
        ++pos_;
        std::string out;
        for (;;) {
            if (pos_ >= text_.size()) fail(std::string("unterminated ") + what);
            const char c = text_[pos_++];
            if (c == '"') break;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (pos_ >= text_.size()) fail(std::string("unterminated escape in ") + what);
            const char e = text_[pos_++];
            if (e == '\\' || e == '"') {
                out += e;
            } else if (e == 'x' && pos_ + 2 <= text_.size() && hex_digit(text_[pos_]) >= 0 &&
                       hex_digit(text_[pos_ + 1]) >= 0) {
                out += char(hex_digit(text_[pos_]) * 16 + hex_digit(text_[pos_ + 1]));
                pos_ += 2;
            } else {
                fail(std::string("bad escape in ") + what + " (use \\\\, \\\" or \\xHH)");
            }
        }
        if (pos_ < text_.size() && !std::isspace(static_cast<unsigned char>(text_[pos_])))
            fail(std::string("text after the closing quote of ") + what);
        return out;
    }

private:
    static int hex_digit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        return -1;
    }
    void skip_space() {
        while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_]))) ++pos_;
    }

    const std::string& text_;
    const std::string& file_;
    int line_;
    std::size_t pos_ = 0;
};

// A '#' counts as a comment only before any other text; after a token it is read as part of the
// record and fails there.
bool blank_or_comment(const std::string& s) {
    for (char c : s) {
        if (c == '#') return true;
        if (!std::isspace(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

// Pads to `digits` upper-case digits after '$': 0xA0 with 4 digits gives "$00A0".
std::string hex_text(uint32_t v, int digits) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "$%0*X", digits, unsigned(v));
    return buf;
}

}  // namespace

translation parse_translation(std::istream& in, const std::string& file_name) {
    translation t;
    std::string text;
    int line = 0;
    bool have_version = false;
    int end_line = 0;           // the end record's line, once read
    std::size_t edges_due = 0;  // edge lines the last instruction still owns
    // The line of the latest insn, so that a shortage of edges is reported against the instruction
    // rather than the line that revealed it.
    int owner_line = 0;
    std::size_t edges = 0;
    while (std::getline(in, text)) {
        ++line;
        // Drops a CR left by CRLF line ends before tokenizing.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (blank_or_comment(text)) continue;
        line_reader r(text, file_name, line);
        const std::string head = r.word("record");
        // Once the end record is read, any later record is refused, including a second end.
        if (end_line != 0) r.fail("a record after the end record of line " + std::to_string(end_line));
        // A non-edge record while edges are still owed means the last instruction listed more
        // edges than it has.
        if (have_version && head != "edge" && edges_due != 0)
            throw translation_error(file_name, owner_line,
                                    "instruction promises " + std::to_string(edges_due) + " more edge line(s)");
        // The first non-blank, non-comment line must be the magic word and the exact supported
        // version.
        if (!have_version) {
            if (head != kTranslationMagic) r.fail(std::string("the first line must be '") + kTranslationMagic + " " +
                                                  std::to_string(kTranslationFormatVersion) + "'");
            const long version = r.decimal("version", 0, 1000000);
            if (version != kTranslationFormatVersion)
                r.fail("format version " + std::to_string(version) + " is not supported (this build reads " +
                       std::to_string(kTranslationFormatVersion) + ")");
            have_version = true;
        } else if (head == "insn") {
            translation_instruction ins;
            ins.line = line;
            ins.bank = int(r.decimal("bank", 0, 65535));
            ins.pc = r.hex("pc", 4);
            ins.opcode = int(r.hex("opcode", 2));
            ins.operand = r.hex("operand", 4);
            ins.operand_length = int(r.decimal("operand length", 0, 255));
            // This count is what the following edge lines must use up.
            edges_due = std::size_t(r.decimal("edge count", 0, 1000000));
            // The source text is optional on input; write_translation always writes it, as "" when
            // empty.
            if (r.at_quote()) ins.source = r.quoted("source");
            owner_line = line;
            t.instructions.push_back(std::move(ins));
        } else if (head == "edge") {
            // An edge line is refused when no instruction is still owed edges, whether none came
            // yet or the last one's count is used up.
            if (edges_due == 0) r.fail("edge line without an instruction that owns it");
            translation_edge e;
            e.line = line;
            e.kind = r.word("kind");
            e.mode = int(r.decimal("mode", 0, 255));
            // Unlike the instruction's bank, a target bank may be -1.
            e.target_bank = int(r.decimal("target bank", -1, 65535));
            e.target_pc = r.hex("target pc", 4);
            e.note = r.quoted("note");
            e.detail = r.quoted("detail");
            // back() has an instruction here because edges_due is only non-zero after an insn
            // record.
            t.instructions.back().edges.push_back(std::move(e));
            --edges_due;
            ++edges;
        } else if (head == "end") {
            // The counts cover the whole file: 3 instructions with 2, 0 and 1 edges need "end 3
            // 3".
            const long instructions = r.decimal("instruction count", 0, 100000000);
            const long edge_count = r.decimal("edge count", 0, 100000000);
            if (std::size_t(instructions) != t.instructions.size() || std::size_t(edge_count) != edges)
                r.fail("the end record counts " + std::to_string(instructions) + " instruction(s) and " +
                       std::to_string(edge_count) + " edge(s), but the file holds " +
                       std::to_string(t.instructions.size()) + " and " + std::to_string(edges));
            end_line = line;
        } else {
            r.fail("unknown record " + excerpt(head) + " (want insn, edge or end)");
        }
        // Every record must use up its whole line; any leftover token is an error.
        if (!r.at_end()) r.fail("unexpected text at the end of the line");
    }
    // A file holding only blank and comment lines reaches here and reports its last line number.
    if (!have_version) throw translation_error(file_name, line, "empty file: no version line");
    if (edges_due != 0)
        throw translation_error(file_name, owner_line,
                                "instruction promises " + std::to_string(edges_due) + " more edge line(s)");
    // A file that stops anywhere before its end record, even right after a complete edge list, is
    // refused.
    if (end_line == 0)
        throw translation_error(file_name, line, "the file ends without its end record: it is cut short");
    return t;
}

// Reads the file whole first, so open and read errors name the path before parsing starts.
translation read_translation_file(const std::string& path) {
    std::istringstream in(read_input_file(path));
    return parse_translation(in, path);
}

// Escapes backslash and '"', and writes any byte outside printable ASCII as \xHH, so a tab becomes
// \x09 and 0xE9 becomes \xE9, the forms quoted() accepts.
std::string quote_text(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20 || c > 0x7E) {
            char buf[5];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += char(c);
        }
    }
    return out + "\"";
}

// Tokens over 40 bytes are cut: a 100-byte token shows its first 40 bytes quoted, then "... (100
// bytes)".
std::string excerpt(const std::string& token) {
    constexpr std::size_t kMost = 40;
    if (token.size() <= kMost) return quote_text(token);
    return quote_text(token.substr(0, kMost)) + "... (" + std::to_string(token.size()) + " bytes)";
}

// Writes each instruction's edge count from its own list and sums them for the end record, so the
// counts that parse_translation checks agree with the lines written.
void write_translation(std::ostream& out, const translation& t) {
    out << kTranslationMagic << ' ' << kTranslationFormatVersion << '\n';
    std::size_t edges = 0;
    for (const translation_instruction& ins : t.instructions) {
        out << "insn " << ins.bank << ' ' << hex_text(ins.pc, 4) << ' ' << hex_text(uint32_t(ins.opcode), 2) << ' '
            << hex_text(ins.operand, 4) << ' ' << ins.operand_length << ' ' << ins.edges.size() << ' '
            << quote_text(ins.source) << '\n';
        edges += ins.edges.size();
        for (const translation_edge& e : ins.edges) {
            out << "edge " << e.kind << ' ' << e.mode << ' ' << e.target_bank << ' ' << hex_text(e.target_pc, 4)
                << ' ' << quote_text(e.note) << ' ' << quote_text(e.detail) << '\n';
        }
    }
    out << "end " << t.instructions.size() << ' ' << edges << '\n';
}
