/*
 * Turns the runner's argv into a run_options and answers which controller bytes apply to a given
 * frame. parse_run_options walks the arguments once, refusing a repeated once-only option, and
 * only after the loop does it apply the --bench frame default, check that no two outputs share a
 * path and read the pad script. The --pad value and the script lines are then merged into one list
 * sorted by frame. pads_for_frame depends on that sorted order.
 */
#include "runner/run_options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Base 10 takes plain digits; base 16 also strips one "0x"/"0X" or "$" prefix. The whole text must
// be consumed and must fit in 64 bits: "$1F" gives 31, while "0x" alone keeps its prefix (size is
// not above 2) and fails at the 'x'.
bool to_number(const std::string& text, uint64_t& out, int base = 10) {
    std::string t = text;
    if (base == 16 && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    if (base == 16 && !t.empty() && t[0] == '$') t = t.substr(1);
    if (t.empty()) return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out, base);
    return ec == std::errc() && end == t.data() + t.size();
}

// Always hex, so "10" is 16; "FF" passes and "1FF" is refused as over a byte.
bool to_byte(const std::string& text, uint8_t& out) {
    uint64_t v;
    if (!to_number(text, v, 16) || v > 0xFF) return false;
    out = uint8_t(v);
    return true;
}

// Lines "FRAME PAD1 [PAD2]" (pads in hex): the buttons from that frame on.
// A frame set twice is refused: which line was meant cannot be told.
bool read_script(const std::string& path, std::vector<pad_change>& pads, std::vector<int>& lines,
                 std::string& error) {
    // Reads the whole script before anything runs, appending one change and its line number per
    // record so that later errors can cite the earlier line.
    std::ifstream in(path);
    if (!in) {
        error = "cannot open pad script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // Everything from '#' on is dropped, so a line that holds only a comment becomes blank.
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frame, p1, p2;
        // Blank lines are skipped but still counted, keeping `number` equal to the file's line
        // number.
        if (!(words >> frame)) continue;
        pad_change c{};
        std::string rest;
        // The frame is decimal, PAD1 is required, PAD2 is optional and stays 0 from c{}, and any
        // fourth word fails: "120 08" sets pad1 8 and pad2 0 from frame 120.
        if (!to_number(frame, c.frame) || !(words >> p1) || !to_byte(p1, c.pad1) ||
            ((words >> p2) && !to_byte(p2, c.pad2)) || (words >> rest)) {
            error = path + ":" + std::to_string(number) + ": want FRAME PAD1 [PAD2] (pads in hex)";
            return false;
        }
        // A linear scan of the earlier changes, so the reported line is the first one that set
        // this frame.
        for (std::size_t i = 0; i < pads.size(); ++i) {
            if (pads[i].frame != c.frame) continue;
            error = path + ":" + std::to_string(number) + ": frame " + frame + " is already set on line " +
                    std::to_string(lines[i]);
            return false;
        }
        pads.push_back(c);
        lines.push_back(number);
    }
    return true;
}

// Every output names a file of its own: a second one would overwrite it.
bool outputs_apart(const run_options& o, std::string& error) {
    // Collects every PNG path and the WAV path, then compares each pair exactly as written.
    std::vector<std::string> paths;
    for (const png_request& p : o.pngs) paths.push_back(p.path);
    if (!o.wav_path.empty()) paths.push_back(o.wav_path);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        for (std::size_t j = i + 1; j < paths.size(); ++j) {
            if (paths[i] != paths[j]) continue;
            error = "two outputs name " + paths[i];
            return false;
        }
    }
    return true;
}

}  // namespace

const char* run_usage() {
    return "usage: kvx_run <rom.nes> [options]\n"
           "  --frames N          frames to run (default 60; 600 with --bench)\n"
           "  --max-steps N       step budget of each frame (default: the core's)\n"
           "  --pad HEX[:HEX]     controller bytes for ports 1 and 2 from frame 0 on\n"
           "  --script FILE       lines \"FRAME PAD1 [PAD2]\": buttons from that frame on\n"
           "                      (with --pad, the script's changes come after frame 0)\n"
           "  --each              print every frame's result\n"
           "  --bench             time the run: frames per second and steps per frame\n"
           "  --png FRAME:PATH    write the picture after that frame as PNG\n"
           "  --wav PATH          write the run's sound as 48 kHz mono WAV\n"
           "exit status: 0 when no trap stopped the run (a frame may run out of steps),\n"
           "3 after a trap, 1 for a ROM the core refuses or a file not written, 2 for a bad\n"
           "command line. Options may come in any order; each but --png, --each and --bench\n"
           "is given at most once.\n";
}

// Returns false at the first bad argument, leaving `o` partly filled; `error` holds the reason.
bool parse_run_options(int argc, char** argv, run_options& o, std::string& error) {
    // The pad script is read once the whole line is known, so that --pad
    // and --script mean the same in either order.
    bool pad_given = false;
    // The frame-0 default; it stays all zero when --pad is absent.
    pad_change pad{};
    std::string script;
    // Records only the options checked by once(), which is how a later check can tell whether
    // --frames was given.
    std::vector<std::string> seen;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Consumes the following argument by advancing the loop index, so a value beginning with
        // '-' is still taken as a value.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        // A second value would silently replace the first.
        auto once = [&] {
            if (std::find(seen.begin(), seen.end(), arg) != seen.end()) {
                error = arg + " is given twice";
                return false;
            }
            seen.push_back(arg);
            return true;
        };
        std::string v;
        if (arg == "--frames") {
            if (!once()) return false;
            // The comma expression sets `error` and returns false; zero frames are refused.
            if (!value(v) || !to_number(v, o.frames) || o.frames == 0) return error = "bad --frames", false;
        } else if (arg == "--max-steps") {
            if (!once()) return false;
            // Zero is accepted here and passed on, meaning the core's own step budget.
            if (!value(v) || !to_number(v, o.max_steps)) return error = "bad --max-steps", false;
        } else if (arg == "--pad") {
            if (!once() || !value(v)) return false;
            // "08:40" sets pad1 0x08 and pad2 0x40; with no colon, substr takes the whole text and
            // pad2 stays 0.
            const std::size_t colon = v.find(':');
            if (!to_byte(v.substr(0, colon), pad.pad1) ||
                (colon != std::string::npos && !to_byte(v.substr(colon + 1), pad.pad2)))
                return error = "bad --pad (want HEX or HEX:HEX)", false;
            pad_given = true;
        } else if (arg == "--script") {
            if (!once() || !value(script)) return false;
        } else if (arg == "--each") {
            o.each = true;
        } else if (arg == "--bench") {
            o.bench = true;
        } else if (arg == "--png") {
            // --png may repeat. The first colon splits the value, so the path may itself contain
            // colons: "1:C:/out.png" gives frame 1 and path "C:/out.png".
            if (!value(v)) return false;
            const std::size_t colon = v.find(':');
            png_request r{};
            if (colon == std::string::npos || !to_number(v.substr(0, colon), r.frame) || r.frame == 0 ||
                colon + 1 == v.size())
                return error = "bad --png (want FRAME:PATH, FRAME counting from 1)", false;
            r.path = v.substr(colon + 1);
            o.pngs.push_back(r);
        } else if (arg == "--wav") {
            if (!once() || !value(o.wav_path)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else if (o.rom_path.empty()) {
            o.rom_path = arg;
        } else {
            return error = "more than one ROM given", false;
        }
    }
    if (o.rom_path.empty()) return error = "no ROM given", false;
    // --bench raises the default to kBenchFrames only when --frames was not given; an explicit
    // count wins.
    if (o.bench && std::find(seen.begin(), seen.end(), "--frames") == seen.end()) o.frames = kBenchFrames;
    // Checked before the script is opened, so a path clash is reported even if the script is also
    // bad.
    if (!outputs_apart(o, error)) return false;
    std::vector<pad_change> changes;
    std::vector<int> lines;
    if (!script.empty() && !read_script(script, changes, lines, error)) return false;
    // Only a script line for frame 0 can clash with --pad; without --pad such a line simply
    // replaces the zero default.
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].frame != 0 || !pad_given) continue;
        error = "--pad and " + script + ":" + std::to_string(lines[i]) + " both set frame 0";
        return false;
    }
    // Rebuilds the list from scratch: the --pad entry or the zero default comes first, so after
    // the stable sort a script change at the same frame follows it.
    o.pads = {pad};
    o.pads.insert(o.pads.end(), changes.begin(), changes.end());
    // A script's own frame 0 line comes after the default and wins.
    std::stable_sort(o.pads.begin(), o.pads.end(),
                     [](const pad_change& a, const pad_change& b) { return a.frame < b.frame; });
    return true;
}

// Requires `pads` sorted by frame: the last change whose frame is at or before `frame` wins. With
// changes at 0:00, 120:08 and 300:00, frame 200 gets 08 and frame 300 gets 00.
void pads_for_frame(const run_options& o, uint64_t frame, uint8_t& pad1, uint8_t& pad2) {
    pad1 = pad2 = 0;
    for (const pad_change& c : o.pads) {
        if (c.frame > frame) break;
        pad1 = c.pad1;
        pad2 = c.pad2;
    }
}
