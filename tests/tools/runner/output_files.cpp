/*
 * Reads back the runner's outputs for the checker and the tests. A PNG is decoded through libpng's
 * simplified API and packed into 0x00RRGGBB pixels. A WAV is parsed by fixed offsets,
 * little-endian, from the 44-byte layout with one fmt and one data chunk. palette_pixels maps the
 * core's colour indices through NesPalette, so both sides of a picture comparison share the same
 * form.
 */
#include "output_files.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "palette/nes_palette.h"

bool read_png(const std::string& path, png_picture& picture, std::string& error) {
    png_image image;
    // The simplified API requires the structure to be zeroed and its version set before it begins
    // reading.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        error = path + ": " + image.message;
        return false;
    }
    // Only a PNG whose own format is RGB is accepted; RGBA, grey or palette pictures are refused
    // instead of being converted.
    if (image.format != PNG_FORMAT_RGB) {
        png_image_free(&image);
        error = path + ": not an 8-bit RGB picture";
        return false;
    }
    std::vector<png_byte> rgb(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, which is what the 3 * i indexing below assumes.
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        error = path + ": " + image.message;
        return false;
    }
    picture.width = image.width;
    picture.height = image.height;
    picture.pixels.resize(std::size_t(image.width) * image.height);
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        picture.pixels[i] = uint32_t(rgb[3 * i]) << 16 | uint32_t(rgb[3 * i + 1]) << 8 | rgb[3 * i + 2];
    return true;
}

namespace {

// Little-endian, as RIFF stores its numbers.
uint32_t get32(const std::vector<uint8_t>& b, std::size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

uint16_t get16(const std::vector<uint8_t>& b, std::size_t at) {
    return uint16_t(b[at] | b[at + 1] << 8);
}

}  // namespace

bool read_wav(const std::string& path, wav_sound& sound, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fixed offsets: "RIFF" at 0, "WAVEfmt " at 8, a fmt size of 16 at 16 and "data" at 36. Any
    // other chunk order, or an extra chunk, is refused.
    if (b.size() < 44 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVEfmt ", 8) != 0 ||
        get32(b, 16) != 16 || std::memcmp(b.data() + 36, "data", 4) != 0) {
        error = path + ": not a RIFF WAVE file of a fmt and a data chunk";
        return false;
    }
    // Both sizes must end exactly at the end of the file; for example, 7 samples make a 58-byte
    // file with a RIFF size of 50 and a data size of 14.
    if (get32(b, 4) != b.size() - 8 || get32(b, 40) != b.size() - 44) {
        error = path + ": the chunk sizes do not match the file's " + std::to_string(b.size()) + " bytes";
        return false;
    }
    sound.format = get16(b, 20);
    sound.channels = get16(b, 22);
    sound.rate = get32(b, 24);
    sound.byte_rate = get32(b, 28);
    sound.block_align = get16(b, 32);
    sound.bits = get16(b, 34);
    if ((b.size() - 44) % 2 != 0) {
        error = path + ": the data chunk holds half a sample";
        return false;
    }
    sound.samples.resize((b.size() - 44) / 2);
    // Each unsigned 16-bit value is cast to int16_t, so 0xFFFF reads back as -1.
    for (std::size_t i = 0; i < sound.samples.size(); ++i) sound.samples[i] = int16_t(get16(b, 44 + 2 * i));
    return true;
}

std::vector<uint32_t> palette_pixels(const uint8_t* picture, std::size_t count) {
    std::vector<uint32_t> pixels(count);
    // Only the low six bits index the palette; for example, 0xC5 maps to entry 5.
    for (std::size_t i = 0; i < count; ++i) pixels[i] = NesPalette[picture[i] & 0x3F];
    return pixels;
}
