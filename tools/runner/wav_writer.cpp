/*
 * Writes a 16-bit mono PCM WAV: a 44-byte RIFF header in little-endian order, then each sample as
 * two bytes. The sample count is checked first so that the header's 32-bit sizes cannot wrap, and
 * errors are gathered from the stream before it is closed.
 */
#include "runner/wav_writer.h"

#include <cstdio>

#include "core_interface.h"

namespace {

// Low byte first, as WAV's little-endian fields require.
void put16(std::FILE* f, uint32_t v) {
    std::fputc(int(v & 0xFF), f);
    std::fputc(int(v >> 8 & 0xFF), f);
}

void put32(std::FILE* f, uint32_t v) {
    put16(f, v & 0xFFFF);
    put16(f, v >> 16);
}

}  // namespace

bool write_wav(const std::string& path, const std::vector<int16_t>& samples, std::string& error) {
    // RIFF's size field holds 36 plus the data bytes in 32 bits, so the count of 2-byte samples is
    // capped to keep that sum from wrapping.
    if (samples.size() > (0xFFFFFFFFu - 36) / 2) {
        error = "too much sound for one WAV file";
        return false;
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot write " + path;
        return false;
    }
    const uint32_t bytes = uint32_t(samples.size() * 2);
    std::fputs("RIFF", f);
    put32(f, 36 + bytes);
    std::fputs("WAVEfmt ", f);
    put32(f, 16);
    put16(f, 1);  // PCM
    put16(f, 1);  // mono
    put32(f, CORE_AUDIO_RATE);
    // The byte rate is the sample rate times 2 bytes per mono 16-bit sample; the following 2 is
    // the block align for one sample.
    put32(f, CORE_AUDIO_RATE * 2);
    put16(f, 2);
    put16(f, 16);
    std::fputs("data", f);
    put32(f, bytes);
    for (int16_t s : samples) put16(f, uint16_t(s));
    // The stream's error flag is taken before fclose, which returns only its own failure.
    const bool failed = std::ferror(f) != 0;
    if (std::fclose(f) != 0 || failed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
