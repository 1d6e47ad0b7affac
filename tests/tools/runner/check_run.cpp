// Checks what a run of kvx_run left behind: given the runner's own command
// line, it runs the same frames in the core and compares every picture
// (256 x 240, each pixel the core's colour through the palette) and the
// sound (a 48 kHz mono 16-bit PCM WAV holding exactly the run's samples).
//
//   kvx_check_run <rom.nes> [the runner's options]
// Exit status 0 when every file matches, 1 when one does not, 2 for a bad
// command line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core_interface.h"
#include "output_files.h"
#include "runner/run_options.h"

namespace {

struct machine_deleter {
    // Lets the unique_ptr call core_destroy, so every return after core_create releases the
    // machine.
    void operator()(core_machine* m) const { core_destroy(m); }
};

// Fails on an unreadable PNG or on wrong dimensions, then compares every pixel with the palette
// colour of the core's index. It counts the mismatches and reports the first one as (x, y); for
// example, index 300 is (44, 1) with a width of 256.
bool check_png(const std::string& path, const uint8_t* picture, uint64_t frame) {
    png_picture png;
    std::string error;
    if (!read_png(path, png, error)) {
        std::fprintf(stderr, "kvx_check_run: %s\n", error.c_str());
        return false;
    }
    if (png.width != CORE_PICTURE_WIDTH || png.height != CORE_PICTURE_HEIGHT) {
        std::fprintf(stderr, "kvx_check_run: %s is %ux%u, not %dx%d\n", path.c_str(), unsigned(png.width),
                     unsigned(png.height), int(CORE_PICTURE_WIDTH), int(CORE_PICTURE_HEIGHT));
        return false;
    }
    const std::vector<uint32_t> want = palette_pixels(picture, CORE_PICTURE_BYTES);
    std::size_t wrong = 0, first = 0;
    for (std::size_t i = 0; i < want.size(); ++i) {
        if (png.pixels[i] == want[i]) continue;
        // The post-increment is zero only for the first mismatch, so `first` keeps that mismatch's
        // index.
        if (wrong++ == 0) first = i;
    }
    if (wrong) {
        std::fprintf(stderr, "kvx_check_run: %s: %zu pixels differ from frame %llu's picture, the first at (%zu, %zu)\n",
                     path.c_str(), wrong, (unsigned long long)frame, first % CORE_PICTURE_WIDTH,
                     first / CORE_PICTURE_WIDTH);
        return false;
    }
    std::printf("%s: frame %llu's picture, 256x240, every pixel through the palette\n", path.c_str(),
                (unsigned long long)frame);
    return true;
}

// The header must describe 16-bit mono PCM at the core's rate, with a byte_rate of twice that rate
// and a block_align of 2. After that, the sample count must match, and the first differing sample
// is reported by its index.
bool check_wav(const std::string& path, const std::vector<int16_t>& samples) {
    wav_sound wav;
    std::string error;
    if (!read_wav(path, wav, error)) {
        std::fprintf(stderr, "kvx_check_run: %s\n", error.c_str());
        return false;
    }
    if (wav.format != 1 || wav.channels != 1 || wav.bits != 16 || wav.rate != CORE_AUDIO_RATE ||
        wav.byte_rate != CORE_AUDIO_RATE * 2 || wav.block_align != 2) {
        std::fprintf(stderr,
                     "kvx_check_run: %s: format %u, %u channels, %u bits, %u Hz, %u bytes/s, align %u; "
                     "want 16-bit mono PCM at %d Hz\n",
                     path.c_str(), unsigned(wav.format), unsigned(wav.channels), unsigned(wav.bits),
                     unsigned(wav.rate), unsigned(wav.byte_rate), unsigned(wav.block_align), int(CORE_AUDIO_RATE));
        return false;
    }
    if (wav.samples.size() != samples.size()) {
        std::fprintf(stderr, "kvx_check_run: %s holds %zu samples; the run made %zu\n", path.c_str(),
                     wav.samples.size(), samples.size());
        return false;
    }
    for (std::size_t i = 0; i < samples.size(); ++i) {
        if (wav.samples[i] == samples[i]) continue;
        std::fprintf(stderr, "kvx_check_run: %s: sample %zu is %d; the run made %d\n", path.c_str(), i,
                     int(wav.samples[i]), int(samples[i]));
        return false;
    }
    std::printf("%s: %zu samples at %d Hz, 16-bit mono PCM, the run's own\n", path.c_str(), samples.size(),
                int(CORE_AUDIO_RATE));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    run_options o;
    std::string error;
    if (!parse_run_options(argc, argv, o, error)) {
        std::fprintf(stderr, "kvx_check_run: %s\n", error.c_str());
        // Exit status 2 is kept for a bad command line; a ROM the core refuses, and every file
        // mismatch, give 1.
        return 2;
    }
    std::ifstream in(o.rom_path, std::ios::binary);
    // A ROM that cannot be opened gives an empty vector, and core_attach_rom then decides whether
    // to refuse it.
    const std::vector<uint8_t> rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::unique_ptr<core_machine, machine_deleter> machine(core_create());
    core_machine* m = machine.get();
    if (!m || !core_attach_rom(m, rom.data(), rom.size())) {
        std::fprintf(stderr, "kvx_check_run: the core refused %s\n", o.rom_path.c_str());
        return 1;
    }
    bool good = true;
    // Audio is drained through a 4096-sample block and appended to `sound`, which ends up holding
    // the samples of every frame that was run.
    std::vector<int16_t> sound, block(4096);
    std::vector<uint8_t> picture(CORE_PICTURE_BYTES);
    run_result r{};
    for (uint64_t frame = 0; frame < o.frames; ++frame) {
        uint8_t pad1, pad2;
        pads_for_frame(o, frame, pad1, pad2);
        if (!core_run_frame(m, pad1, pad2, o.max_steps, &r)) {
            std::fprintf(stderr, "kvx_check_run: the core refused to run\n");
            return 1;
        }
        // Keeps reading until core_read_audio returns 0, so no samples are left in the core for
        // the next frame.
        while (const uint64_t n = core_read_audio(m, block.data(), block.size()))
            sound.insert(sound.end(), block.begin(), block.begin() + long(n));
        for (const png_request& p : o.pngs) {
            // PNG frames are 1-based: a request for frame 20 is checked after loop index 19, once
            // the twentieth frame has been run.
            if (p.frame != frame + 1) continue;
            // `good` comes last in the expression, so every requested picture is still checked and
            // reported after an earlier one failed.
            good = core_copy_frame(m, picture.data(), picture.size()) && check_png(p.path, picture.data(), p.frame) &&
                   good;
        }
        // A nonzero trap kind other than 8 ends the run early: the frames after it are not run,
        // their pictures are not checked, and the sound stops there.
        if (r.trap_kind != 0 && r.trap_kind != 8) break;
    }
    // Without --wav, only the pictures decide the exit status.
    if (!o.wav_path.empty()) good = check_wav(o.wav_path, sound) && good;
    return good ? 0 : 1;
}
