#include "runner/run_options.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

namespace {

bool to_number(const std::string& text, uint64_t& out, int base = 10) {
    std::string t = text;
    if (base == 16 && t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) t = t.substr(2);
    if (base == 16 && !t.empty() && t[0] == '$') t = t.substr(1);
    if (t.empty()) return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), out, base);
    return ec == std::errc() && end == t.data() + t.size();
}

bool to_byte(const std::string& text, uint8_t& out) {
    uint64_t v;
    if (!to_number(text, v, 16) || v > 0xFF) return false;
    out = uint8_t(v);
    return true;
}

// Lines "FRAME PAD1 [PAD2]" (pads in hex): the buttons from that frame on.
bool read_script(const std::string& path, std::vector<pad_change>& pads, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = "cannot open pad script " + path;
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        std::istringstream words(line);
        std::string frame, p1, p2;
        if (!(words >> frame)) continue;
        pad_change c{};
        std::string rest;
        if (!to_number(frame, c.frame) || !(words >> p1) || !to_byte(p1, c.pad1) ||
            ((words >> p2) && !to_byte(p2, c.pad2)) || (words >> rest)) {
            error = path + ":" + std::to_string(number) + ": want FRAME PAD1 [PAD2] (pads in hex)";
            return false;
        }
        pads.push_back(c);
    }
    return true;
}

}  // namespace

const char* run_usage() {
    return "usage: kvx_run <rom.nes> [options]\n"
           "  --frames N          frames to run (default 60; 600 with --bench)\n"
           "  --max-steps N       step budget of each frame (default: the core's)\n"
           "  --pad HEX[:HEX]     controller bytes for ports 1 and 2, all frames\n"
           "  --script FILE       lines \"FRAME PAD1 [PAD2]\": buttons from that frame on\n"
           "  --each              print every frame's result\n"
           "  --bench             time the run: frames per second and steps per frame\n"
           "  --png FRAME:PATH    write the picture after that frame as PNG\n"
           "  --wav PATH          write the run's sound as 48 kHz mono WAV\n"
           "exit status: 0 when no trap stopped the run (a frame may run out of steps),\n"
           "3 after a trap, 1 for a ROM the core refuses or a file not written, 2 for a bad\n"
           "command line\n";
}

bool parse_run_options(int argc, char** argv, run_options& o, std::string& error) {
    bool frames_given = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--frames") {
            if (!value(v) || !to_number(v, o.frames) || o.frames == 0) return error = "bad --frames", false;
            frames_given = true;
        } else if (arg == "--max-steps") {
            if (!value(v) || !to_number(v, o.max_steps)) return error = "bad --max-steps", false;
        } else if (arg == "--pad") {
            if (!value(v)) return false;
            pad_change c{};
            const std::size_t colon = v.find(':');
            if (!to_byte(v.substr(0, colon), c.pad1) ||
                (colon != std::string::npos && !to_byte(v.substr(colon + 1), c.pad2)))
                return error = "bad --pad (want HEX or HEX:HEX)", false;
            o.pads = {c};
        } else if (arg == "--script") {
            if (!value(v) || !read_script(v, o.pads, error)) return false;
        } else if (arg == "--each") {
            o.each = true;
        } else if (arg == "--bench") {
            o.bench = true;
        } else if (arg == "--png") {
            if (!value(v)) return false;
            const std::size_t colon = v.find(':');
            png_request r{};
            if (colon == std::string::npos || !to_number(v.substr(0, colon), r.frame) || r.frame == 0 ||
                colon + 1 == v.size())
                return error = "bad --png (want FRAME:PATH, FRAME counting from 1)", false;
            r.path = v.substr(colon + 1);
            o.pngs.push_back(r);
        } else if (arg == "--wav") {
            if (!value(o.wav_path)) return false;
        } else if (!arg.empty() && arg[0] == '-') {
            return error = "unknown option " + arg, false;
        } else if (o.rom_path.empty()) {
            o.rom_path = arg;
        } else {
            return error = "more than one ROM given", false;
        }
    }
    if (o.rom_path.empty()) return error = "no ROM given", false;
    if (o.bench && !frames_given) o.frames = kBenchFrames;
    std::stable_sort(o.pads.begin(), o.pads.end(),
                     [](const pad_change& a, const pad_change& b) { return a.frame < b.frame; });
    return true;
}

void pads_for_frame(const run_options& o, uint64_t frame, uint8_t& pad1, uint8_t& pad2) {
    pad1 = pad2 = 0;
    for (const pad_change& c : o.pads) {
        if (c.frame > frame) break;
        pad1 = c.pad1;
        pad2 = c.pad2;
    }
}
