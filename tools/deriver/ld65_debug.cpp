/*
 * Reads an ld65 debug file and turns it into one assembled span per file offset of the named
 * image, each carrying its CPU address, size, code-or-data flag and the source line to name. The
 * file is read line by line into records of a type, a tab and key=value fields. The version record
 * must come first and the info record second, and each record type the info record counts must
 * hold exactly that many distinct ids. Files, segments, spans and line records are collected into
 * maps keyed by id, and line records are resolved to spans placed in the image. Typed spans that
 * no line names are added, untyped spans that start inside data bytes are dropped, and the best
 * span at each offset is kept, with its source taken from the line around it when needed.
 */
#include "deriver/ld65_debug.h"

#include <algorithm>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "translation_file/input_file.h"

namespace {

// Every error goes through here, so each message starts with "path:line" as `where`.
[[noreturn]] void fail_at(const std::string& where, const std::string& what) {
    throw std::runtime_error(where + ": " + what);
}

// A value as an error message quotes it: a long one only in part.
std::string cut(const std::string& value) {
    // A 50-byte value is quoted as its first 40 bytes followed by "... (50 bytes)".
    constexpr std::size_t kMost = 40;
    return value.size() <= kMost ? value : value.substr(0, kMost) + "... (" + std::to_string(value.size()) + " bytes)";
}

// A decimal or 0x-prefixed hexadecimal number no larger than `max`.
bool parse_number(const std::string& text, uint64_t max, uint64_t* out) {
    // Text is read as hex only with at least one digit after "0x", so "0x" alone falls to decimal
    // and fails at the 'x'. There is no sign and no whitespace, and empty text fails at the next
    // check.
    const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const uint64_t base = hex ? 16 : 10;
    std::size_t i = hex ? 2 : 0;
    if (i == text.size()) return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        uint64_t d;
        if (c >= '0' && c <= '9')
            d = uint64_t(c - '0');
        else if (hex && c >= 'a' && c <= 'f')
            d = uint64_t(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F')
            d = uint64_t(c - 'A' + 10);
        else
            return false;
        // Checks for overflow before multiplying. With max 255 in decimal, v 25 and d 6 give
        // (255-6)/10 = 24 < 25, which rejects 256, while d 5 gives 25, which is not greater than
        // 25, so 255 is accepted.
        if (v > (max - d) / base) return false;
        v = v * base + d;
    }
    *out = v;
    return true;
}

// One record's fields: `key=value,key="quoted, value",...` after its type.
class record {
public:
    // Splits the fields left to right, with `end` at the comma or the end of the text, so `i = end
    // + 1` steps past the comma. A trailing comma ends the loop, "k=" gives an empty value, a
    // quoted value cannot hold a quote, and an empty key or a repeated key throws.
    record(const std::string& text, std::string where) : where_(std::move(where)) {
        std::size_t i = 0;
        while (i < text.size()) {
            const std::size_t eq = text.find('=', i);
            if (eq == std::string::npos || eq == i) fail("a field is not key=value");
            const std::string key = text.substr(i, eq - i);
            std::size_t end;
            std::string value;
            if (eq + 1 < text.size() && text[eq + 1] == '"') {
                const std::size_t close = text.find('"', eq + 2);
                if (close == std::string::npos) fail("unterminated quoted value of " + key);
                value = text.substr(eq + 2, close - eq - 2);
                end = close + 1;
                if (end < text.size() && text[end] != ',') fail("text after the quoted value of " + key);
            } else {
                end = std::min(text.find(',', eq + 1), text.size());
                value = text.substr(eq + 1, end - eq - 1);
            }
            if (!fields_.emplace(key, value).second) fail("field " + cut(key) + " appears twice");
            i = end + 1;
        }
    }

    // Never returns; the message is prefixed with this record's "path:line".
    [[noreturn]] void fail(const std::string& what) const { fail_at(where_, what); }
    const std::string& where() const { return where_; }
    bool has(const char* key) const { return fields_.count(key) != 0; }
    const std::map<std::string, std::string>& fields() const { return fields_; }

    const std::string& text(const char* key) const {
        const auto it = fields_.find(key);
        if (it == fields_.end()) fail(std::string("record lacks ") + cut(key));
        return it->second;
    }

    // A missing key fails inside text(), and a non-number or a value above `max` fails here with
    // the limit quoted.
    uint64_t number(const char* key, uint64_t max) const {
        const std::string& v = text(key);
        uint64_t n;
        if (!parse_number(v, max, &n))
            fail(std::string("bad ") + key + " '" + cut(v) + "' (a number up to " + std::to_string(max) + ")");
        return n;
    }

private:
    std::string where_;
    std::map<std::string, std::string> fields_;
};

// Either separator counts, so "out/cart.nes" and "out\cart.nes" both give "cart.nes", the name
// used to match a segment's oname against the image.
std::string base_name(const std::string& path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

constexpr uint64_t kMaxId = 0xFFFFFFFF;
constexpr uint64_t kMaxAddress = 0xFFFFFF;  // ld65 keeps 24-bit addresses
// Upper bound for a segment's ooffs, the output-file offset.
constexpr uint64_t kMaxOffset = uint64_t(1) << 40;

// A seg record: `start` is its CPU address, and `ooffs` is its offset in the output file, read
// only when `in_image` is set (otherwise 0).
struct segment {
    uint64_t start;
    uint64_t ooffs;
    bool in_image;
};

// A span record: `start` is relative to its segment's start, and `where` locates the record for
// later errors.
struct span_record {
    uint64_t seg;
    uint64_t start;
    uint64_t size;
    bool typed;  // ld65 types the spans of data directives
    std::string where;
};

// One reference per span id listed in a line record; a line that lists three spans yields three of
// these.
struct line_ref {
    uint64_t span;
    uint64_t file;
    uint64_t line;
    bool macro;  // a line of a macro's body
    std::string where;
};

// A span in the image with the lines that reference it.
struct candidate {
    assembled_span span;
    std::string program_line;  // a line written in the program
    std::string macro_line;    // a line of a macro's body
    std::string record;        // the span's own record, for a span no line names
};

// Typed spans first, then the smaller one.
bool better(const candidate& a, const candidate& b) {
    if (a.span.data != b.span.data) return a.span.data;
    return a.span.size < b.span.size;
}

}  // namespace

std::vector<assembled_span> read_line_spans(const std::string& dbg_path, const std::string& image_name) {
    std::istringstream in(read_input_file(dbg_path));
    const std::string image = base_name(image_name);
    std::map<uint64_t, std::string> files;
    std::map<uint64_t, segment> segments;
    std::map<uint64_t, span_record> spans;
    std::vector<line_ref> refs;
    bool have_version = false;
    // The info record's count of each record type, and the ids seen.
    std::map<std::string, uint64_t> declared;
    std::string info_where;
    std::map<std::string, std::set<uint64_t>> ids;
    std::string text;
    int line_number = 0;
    while (std::getline(in, text)) {
        ++line_number;
        // Drops a trailing CR so that CRLF files read like LF files.
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty()) continue;
        const std::string where = dbg_path + ":" + std::to_string(line_number);
        const std::size_t tab = text.find('\t');
        if (tab == std::string::npos) fail_at(where, "a record is its type, a tab and its fields");
        const std::string type = text.substr(0, tab);
        if (!have_version) {
            if (type != "version") fail_at(where, "the first record must be ld65's version record");
            const record r(text.substr(tab + 1), where);
            // Only major version 2 is accepted; a missing or non-numeric major fails inside
            // number().
            if (r.number("major", kMaxId) != 2)
                r.fail("debug file version " + cut(r.text("major")) + " is not supported (this reads version 2, ld65 2.x)");
            have_version = true;
            continue;
        }
        if (type == "version") fail_at(where, "a second version record");
        if (type == "info") {
            if (!info_where.empty()) fail_at(where, "a second info record (the first is " + info_where + ")");
            const record r(text.substr(tab + 1), where);
            // Each info key is taken as a record type and its value as that type's count, and
            // every value must be a number.
            for (const auto& [key, value] : r.fields()) declared[key] = r.number(key.c_str(), kMaxId);
            info_where = where;
            continue;
        }
        if (info_where.empty()) fail_at(where, "the info record, which counts the records, must come second");
        // Every record of a type the info record counts has an id of its
        // own; a repeated record or id would otherwise quietly win.
        if (!declared.count(type)) continue;
        // Only counted types are parsed; others were skipped unread above.
        const record r(text.substr(tab + 1), where);
        const uint64_t id = r.number("id", kMaxId);
        // Ids are unique per type, so a span and a line may share an id but two spans may not.
        if (!ids[type].insert(id).second) r.fail(type + " id " + std::to_string(id) + " appears twice");
        // Counted types other than these four are checked only for their ids.
        if (type != "file" && type != "seg" && type != "span" && type != "line") continue;
        if (type == "file") {
            files[id] = base_name(r.text("name"));
        } else if (type == "seg") {
            // A segment is placed only when its oname's file name equals the image's, and only
            // then is ooffs required.
            const bool placed = r.has("oname") && base_name(r.text("oname")) == image;
            segments[id] = segment{r.number("start", kMaxAddress), placed ? r.number("ooffs", kMaxOffset) : 0, placed};
        } else if (type == "span") {
            spans[id] = span_record{r.number("seg", kMaxId), r.number("start", kMaxAddress),
                                    r.number("size", kMaxAddress), r.has("type"), where};
        } else if (r.has("span")) {
            const uint64_t file = r.number("file", kMaxId);
            const uint64_t line = r.number("line", kMaxId);
            // A line whose type field is 2 is a macro-body line; no type field means a program
            // line.
            const bool macro = r.has("type") && r.number("type", 255) == 2;
            const std::string& list = r.text("span");
            std::size_t i = 0;
            for (;;) {
                // "3+7+12" yields spans 3, 7 and 12. An empty piece, as in "3++7" or an empty
                // list, fails to parse and throws.
                const std::size_t plus = std::min(list.find('+', i), list.size());
                uint64_t span;
                if (!parse_number(list.substr(i, plus - i), kMaxId, &span))
                    r.fail("bad span list '" + cut(list) + "'");
                refs.push_back(line_ref{span, file, line, macro, where});
                if (plus == list.size()) break;
                i = plus + 1;
            }
        }
    }
    if (!have_version) throw std::runtime_error(dbg_path + ": empty, not an ld65 debug file");
    if (info_where.empty()) throw std::runtime_error(dbg_path + ": no info record after the version record");
    // These four types must be counted, so that their ids are checked against the count below.
    for (const char* type : {"file", "line", "seg", "span"})
        if (!declared.count(type)) fail_at(info_where, std::string("the info record does not count the ") + type + " records");
    // An info record counting 10 spans in a file that holds 9 span ids fails here.
    for (const auto& [type, count] : declared)
        if (ids[type].size() != count)
            fail_at(info_where, "the info record counts " + std::to_string(count) + " " + cut(type) +
                                    " record(s), but the file holds " + std::to_string(ids[type].size()) +
                                    " (a cut or edited debug file)");
    std::map<uint64_t, candidate> by_span;
    for (const line_ref& ref : refs) {
        const auto sp = spans.find(ref.span);
        if (sp == spans.end())
            fail_at(ref.where, "line refers to span " + std::to_string(ref.span) + ", which has no record");
        const auto sg = segments.find(sp->second.seg);
        if (sg == segments.end())
            fail_at(sp->second.where, "span names segment " + std::to_string(sp->second.seg) + ", which has no record");
        // The span and segment records are checked before this skip, so dangling ids fail even
        // outside the image.
        if (!sg->second.in_image || sp->second.size == 0) continue;
        auto [it, fresh] = by_span.try_emplace(ref.span);
        candidate& c = it->second;
        if (fresh) {
            // Segment start $C000 and span start $12 give address $C012, and the file offset is
            // ooffs + $12.
            const uint64_t address = sg->second.start + sp->second.start;
            // The end must not pass $10000: address $FFFE with size 3 ends at $10001 and fails.
            if (address + sp->second.size > 0x10000)
                fail_at(sp->second.where, "span lies outside the 64 KiB CPU address space");
            c.span = assembled_span{uint32_t(address), sg->second.ooffs + sp->second.start,
                                    uint32_t(sp->second.size), sp->second.typed, ""};
        }
        const auto f = files.find(ref.file);
        if (f == files.end()) fail_at(ref.where, "line names file " + std::to_string(ref.file) + ", which has no record");
        std::string& slot = ref.macro ? c.macro_line : c.program_line;
        // Only the first line of each kind is kept; later lines naming the same span leave it
        // unchanged.
        if (slot.empty()) slot = f->second + ":" + std::to_string(ref.line);
    }
    if (by_span.empty())
        throw std::runtime_error(dbg_path + ": no assembled line lies in " + image +
                                 " (assemble with ca65 -g and link that image with --dbgfile)");
    // A data directive repeated by .repeat has typed spans that no line
    // names (the lines name untyped one-byte pieces): its bytes are data all
    // the same.
    for (const auto& [id, sp] : spans) {
        // Spans already named by a line, untyped spans and empty spans are skipped here.
        if (!sp.typed || sp.size == 0 || by_span.count(id)) continue;
        const auto sg = segments.find(sp.seg);
        if (sg == segments.end())
            fail_at(sp.where, "span names segment " + std::to_string(sp.seg) + ", which has no record");
        if (!sg->second.in_image) continue;
        const uint64_t address = sg->second.start + sp.start;
        if (address + sp.size > 0x10000) fail_at(sp.where, "span lies outside the 64 KiB CPU address space");
        candidate& c = by_span[id];
        c.span = assembled_span{uint32_t(address), sg->second.ooffs + sp.start, uint32_t(sp.size), true, ""};
        // With no line to name, the span's own record location serves as its source.
        c.record = sp.where;
    }

    // The bytes of data directives, as merged [start, end) ranges.
    std::vector<std::pair<uint64_t, uint64_t>> data;
    // Gathers the file ranges of every typed span, both those named by lines and those added
    // above.
    for (const auto& [id, c] : by_span)
        if (c.span.data) data.emplace_back(c.span.file_offset, c.span.file_offset + c.span.size);
    std::sort(data.begin(), data.end());
    std::vector<std::pair<uint64_t, uint64_t>> merged;
    for (const auto& r : data) {
        // Overlapping or touching ranges merge: [10,14) with [12,20) gives [10,20), and [10,14)
        // with [14,16) also merges.
        if (!merged.empty() && r.first <= merged.back().second)
            merged.back().second = std::max(merged.back().second, r.second);
        else
            merged.push_back(r);
    }
    auto in_data = [&](uint64_t offset) {
        // The search for (offset, max) finds the first range starting after `offset`, so the range
        // before it is the last one starting at or before it. With [10,20), offset 15 is inside
        // and offset 20 is not.
        const auto it = std::upper_bound(merged.begin(), merged.end(), std::make_pair(offset, ~uint64_t(0)));
        return it != merged.begin() && offset < std::prev(it)->second;
    };

    std::map<uint64_t, const candidate*> best;
    for (const auto& [id, c] : by_span) {
        // Only an untyped span's first byte is tested, and typed spans are always kept.
        if (!c.span.data && in_data(c.span.file_offset)) continue;
        // One candidate per file offset; iterating the map later yields the offsets in ascending
        // order.
        auto [it, fresh] = best.emplace(c.span.file_offset, &c);
        if (!fresh && better(c, *it->second)) it->second = &c;
    }
    std::vector<assembled_span> out;
    out.reserve(best.size());
    for (const auto& [offset, c] : best) {
        assembled_span a = c->span;
        if (!c->program_line.empty()) {
            a.source = c->program_line;
        } else {
            // A macro body's line, or a repeated directive that no line
            // names: name the program's line that expanded it, the smallest
            // span of a program line around it.
            const candidate* outer = nullptr;
            // Looks for the smallest span with a program line that covers [offset, offset + size).
            // `c` itself has no program line here, so it is never its own outer span. On equal
            // sizes the lowest span id is kept.
            for (const auto& [id, o] : by_span) {
                if (o.program_line.empty() || o.span.file_offset > offset ||
                    o.span.file_offset + o.span.size < a.file_offset + a.size)
                    continue;
                if (!outer || o.span.size < outer->span.size) outer = &o;
            }
            // With no outer span, the macro line is used, or else the span record's location. With
            // an outer span and no macro line, a repeated directive takes the outer line. With
            // both, the result reads like "main.s:12 (macros.s:3)".
            if (!outer)
                a.source = c->macro_line.empty() ? c->record : c->macro_line;
            else if (c->macro_line.empty())
                a.source = outer->program_line;
            else
                a.source = outer->program_line + " (" + c->macro_line + ")";
        }
        out.push_back(a);
    }
    return out;
}
