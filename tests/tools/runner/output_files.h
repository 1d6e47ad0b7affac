// Reading back what the runner writes: a PNG picture as RGB pixels, a WAV
// file's header and samples, each checked against what its format promises.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct png_picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // 0x00RRGGBB, row by row
};

// false with `error` set when the file is not an 8-bit RGB PNG.
bool read_png(const std::string& path, png_picture& picture, std::string& error);

struct wav_sound {
    uint16_t format = 0;  // 1: PCM
    uint16_t channels = 0;
    uint32_t rate = 0;
    uint32_t byte_rate = 0;
    uint16_t block_align = 0;
    uint16_t bits = 0;
    std::vector<int16_t> samples;
};

// false with `error` set when the file is not one RIFF WAVE of a 16-byte
// fmt chunk and a data chunk that end where the file ends.
bool read_wav(const std::string& path, wav_sound& sound, std::string& error);

// The core's colour-index picture through the NES palette.
std::vector<uint32_t> palette_pixels(const uint8_t* picture, std::size_t count);
