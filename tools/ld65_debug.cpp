/*
 * Reads ld65's debug file and returns, for each file offset in the named image, the span that some
 * source line assembled there. Only file, seg, span and line records are parsed; other lines are
 * passed over. Line records map span ids to "file:line", and spans and segments turn those ids
 * into CPU address, file offset, size and a data flag. At each offset the smallest referenced span
 * is kept.
 */
#include "ld65_debug.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <stdexcept>

namespace {

using fields = std::map<std::string, std::string>;

// "key=value,key="quoted, value",..." after the record's type word.
fields split_fields(const std::string& text) {
    // Parses leniently: parsing stops at a piece without '=', an unterminated quote takes the rest
    // of the text, and a repeated key keeps its last value.
    fields out;
    std::size_t i = 0;
    while (i < text.size()) {
        const std::size_t eq = text.find('=', i);
        if (eq == std::string::npos) break;
        const std::string key = text.substr(i, eq - i);
        std::string value;
        std::size_t j = eq + 1;
        if (j < text.size() && text[j] == '"') {
            ++j;
            while (j < text.size() && text[j] != '"') value += text[j++];
            ++j;
        } else {
            while (j < text.size() && text[j] != ',') value += text[j++];
        }
        out[key] = value;
        i = (j < text.size() && text[j] == ',') ? j + 1 : j;
    }
    return out;
}

uint64_t number(const fields& f, const char* key, const std::string& where) {
    const auto it = f.find(key);
    if (it == f.end()) throw std::runtime_error(where + ": record lacks " + key);
    // With base 0, std::stoull reads decimal and 0x-prefixed hex, and treats a leading 0 as octal.
    // It throws std::invalid_argument when the text starts with no number.
    return std::stoull(it->second, nullptr, 0);
}

std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

struct segment {
    uint32_t start;
    uint64_t ooffs;
    bool in_image;
};

struct span_record {
    uint64_t seg;
    uint32_t start;
    uint32_t size;
    bool data;
};

}  // namespace

std::vector<assembled_span> read_line_spans(const std::string& dbg_path, const std::string& image_name) {
    std::ifstream in(dbg_path);
    if (!in) throw std::runtime_error("cannot open " + dbg_path);
    std::map<uint64_t, segment> segments;
    std::map<uint64_t, span_record> spans;
    std::map<uint64_t, std::string> referenced;  // span -> "file:line"
    std::map<uint64_t, std::string> files;
    const std::string image = base_name(image_name);
    std::string line;
    int number_of_line = 0;
    while (std::getline(in, line)) {
        ++number_of_line;
        const std::size_t tab = line.find('\t');
        // Lines without a tab are skipped instead of rejected.
        if (tab == std::string::npos) continue;
        const std::string type = line.substr(0, tab);
        const std::string where = dbg_path + ":" + std::to_string(number_of_line);
        if (type != "seg" && type != "span" && type != "line" && type != "file") continue;
        const fields f = split_fields(line.substr(tab + 1));
        if (type == "file") {
            files[number(f, "id", where)] = base_name(f.count("name") ? f.at("name") : "?");
        } else if (type == "seg") {
            const auto oname = f.find("oname");
            // A segment counts as placed only with an oname matching the image's file name and an
            // ooffs field.
            const bool placed = oname != f.end() && base_name(oname->second) == image && f.count("ooffs");
            segments[number(f, "id", where)] =
                segment{uint32_t(number(f, "start", where)), placed ? number(f, "ooffs", where) : 0, placed};
        } else if (type == "span") {
            spans[number(f, "id", where)] = span_record{number(f, "seg", where), uint32_t(number(f, "start", where)),
                                                        uint32_t(number(f, "size", where)), f.count("type") != 0};
        } else if (const auto s = f.find("span"); s != f.end()) {
            std::size_t i = 0;
            while (i < s->second.size()) {
                std::size_t plus = s->second.find('+', i);
                if (plus == std::string::npos) plus = s->second.size();
                const std::string source =
                    files[f.count("file") ? number(f, "file", where) : 0] + ":" + (f.count("line") ? f.at("line") : "?");
                // emplace keeps the first line that names a span, so later lines naming the same
                // span id are ignored.
                referenced.emplace(std::stoull(s->second.substr(i, plus - i)), source);
                i = plus + 1;
            }
        }
    }
    // Smallest span per file offset; on a tie data wins, so a one-line
    // macro that holds only data stays data.
    std::map<uint64_t, assembled_span> best;
    for (const auto& [id, source] : referenced) {
        const auto sp = spans.find(id);
        if (sp == spans.end()) throw std::runtime_error(dbg_path + ": line refers to missing span " + std::to_string(id));
        const auto sg = segments.find(sp->second.seg);
        // Spans in unknown segments, in segments outside the image, or of size 0 are skipped
        // silently; only an unknown span id throws.
        if (sg == segments.end() || !sg->second.in_image || sp->second.size == 0) continue;
        const assembled_span a{sg->second.start + sp->second.start, sg->second.ooffs + sp->second.start,
                               sp->second.size, sp->second.data, source};
        auto [it, fresh] = best.emplace(a.file_offset, a);
        // At one offset, a 3-byte line span replaces a 6-byte macro span. When the sizes are
        // equal, a data span replaces the earlier one.
        if (!fresh && (a.size < it->second.size || (a.size == it->second.size && a.data))) it->second = a;
    }
    std::vector<assembled_span> out;
    out.reserve(best.size());
    for (const auto& [offset, a] : best) out.push_back(a);
    return out;
}
