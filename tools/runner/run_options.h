// Command line of the headless runner, parsed in one place.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct pad_change {
    uint64_t frame;  // from this frame (0-based) on
    uint8_t pad1;
    uint8_t pad2;
};

struct png_request {
    uint64_t frame;  // written after this frame (1-based count of runs)
    std::string path;
};

inline constexpr uint64_t kBenchFrames = 600;

struct run_options {
    std::string rom_path;
    uint64_t frames = 60;
    uint64_t max_steps = 0;  // per frame; 0 is the core's default budget
    std::vector<pad_change> pads{{0, 0, 0}};
    bool bench = false;
    bool each = false;       // a line for every frame
    std::vector<png_request> pngs;
    std::string wav_path;
};

// The usage text.
const char* run_usage();
// false with `error` set on a bad command line. Reads the pad script named
// by --script.
bool parse_run_options(int argc, char** argv, run_options& options, std::string& error);
// The buttons for a frame.
void pads_for_frame(const run_options& options, uint64_t frame, uint8_t& pad1, uint8_t& pad2);
