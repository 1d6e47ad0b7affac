// Headless runner: attaches a ROM and runs frames, printing what the core
// reports; with --bench it times the run.
//
//   kvx_run <rom.nes> [--frames N] [--pad HEX] [--bench] ...   (--help)
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "core_interface.h"
#include "runner/png_writer.h"
#include "runner/run_options.h"
#include "runner/run_report.h"
#include "runner/wav_writer.h"

namespace {

// Lets the unique_ptr in main free the machine through core_destroy, so every early return after
// core_create releases it without a separate cleanup path.
struct machine_deleter {
    void operator()(core_machine* m) const { core_destroy(m); }
};

// Writes every --png request whose 1-based frame equals `frame`; several requests may name the
// same frame, and each copies the picture again. The buffer is static, so its CORE_PICTURE_BYTES
// live outside the stack and are reused on each call.
bool write_pictures(core_machine* m, const run_options& o, uint64_t frame) {
    for (const png_request& p : o.pngs) {
        if (p.frame != frame) continue;
        static uint8_t picture[CORE_PICTURE_BYTES];
        std::string error;
        // The || short-circuits: when core_copy_frame fails, write_png never runs and `error`
        // stays empty, which selects the "no picture to copy" message.
        if (!core_copy_frame(m, picture, sizeof picture) || !write_png(p.path, picture, error)) {
            std::fprintf(stderr, "kvx_run: %s\n", error.empty() ? "no picture to copy" : error.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    run_options o;
    std::string error;
    // --help counts only as the sole argument; anywhere else parse_run_options sees it as an
    // unknown option and the exit status is 2.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(run_usage(), stdout);
        return 0;
    }
    if (!parse_run_options(argc, argv, o, error)) {
        std::fprintf(stderr, "kvx_run: %s\n%s", error.c_str(), run_usage());
        return 2;
    }
    std::ifstream in(o.rom_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kvx_run: cannot open %s\n", o.rom_path.c_str());
        return 1;
    }
    // The extra parentheses around the first iterator make this a variable rather than a function
    // declaration; the whole file is read byte for byte.
    const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<core_machine, machine_deleter> machine(core_create());
    core_machine* m = machine.get();
    // A null machine and a refused ROM give the same message and exit status 1.
    if (!m || !core_attach_rom(m, rom.data(), rom.size())) {
        std::fprintf(stderr, "kvx_run: the core refused %s: it is not the ROM this build is made for\n",
                     o.rom_path.c_str());
        return 1;
    }

    std::vector<int16_t> sound;
    // Audio is drained in chunks of at most 4096 samples and appended to `sound`, which grows for
    // the whole run.
    std::vector<int16_t> block(4096);
    run_totals totals;
    // `r` outlives the loop: its last value, from the final frame run, feeds print_summary and
    // decides the exit status 3.
    run_result r{};
    // The clock starts after the ROM is loaded and attached, so --bench measures only the frame
    // loop, including its printing and picture writing.
    const auto start = std::chrono::steady_clock::now();
    for (uint64_t frame = 0; frame < o.frames; ++frame) {
        uint8_t pad1, pad2;
        pads_for_frame(o, frame, pad1, pad2);
        if (!core_run_frame(m, pad1, pad2, o.max_steps, &r)) {
            std::fprintf(stderr, "kvx_run: the core refused to run\n");
            return 1;
        }
        add_run(totals, r);
        if (o.each) print_frame(stdout, frame, r);
        if (!o.wav_path.empty()) {
            // Repeats until core_read_audio reports 0 samples, so all sound buffered for this
            // frame is taken before the next frame runs.
            while (const uint64_t n = core_read_audio(m, block.data(), block.size()))
                sound.insert(sound.end(), block.begin(), block.begin() + long(n));
        }
        // Picture requests count runs from 1, so the picture after frame index 0 answers `--png
        // 1:PATH`.
        if (!write_pictures(m, o, frame + 1)) return 1;
        // A trap stops the run; a frame that ran out of steps does not.
        if (r.trap_kind != CORE_TRAP_NONE && r.trap_kind != CORE_TRAP_STEP_LIMIT) break;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    print_summary(stdout, totals, r);
    print_trap(stdout, m);
    if (o.bench) {
        // For example, 600 runs of 29780 steps each in 2.0 s print 300.0 frames per second and
        // 8.93 M steps/s.
        std::printf("bench: %llu runs in %.3f s: %.1f frames per second, %.0f steps per frame, %.2f M steps/s\n",
                    (unsigned long long)totals.runs, seconds, seconds > 0 ? double(totals.runs) / seconds : 0.0,
                    double(totals.steps) / double(totals.runs), seconds > 0 ? double(totals.steps) / seconds / 1e6 : 0.0);
    }
    bool written = true;
    // Only requests past the last run can be left unwritten; a trap that stops the run after 10
    // frames makes `--png 20:x.png` report here and exit 1.
    for (const png_request& p : o.pngs) {
        if (p.frame <= totals.runs) continue;
        std::fprintf(stderr, "kvx_run: no picture for frame %llu: the run ended after %llu frames\n",
                     (unsigned long long)p.frame, (unsigned long long)totals.runs);
        written = false;
    }
    if (!o.wav_path.empty() && !write_wav(o.wav_path, sound, error)) {
        std::fprintf(stderr, "kvx_run: %s\n", error.c_str());
        written = false;
    }
    // A trap's status 3 takes precedence over a missing output's status 1.
    if (r.trap_kind != CORE_TRAP_NONE && r.trap_kind != CORE_TRAP_STEP_LIMIT) return 3;
    return written ? 0 : 1;
}
