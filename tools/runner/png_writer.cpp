// The runner's picture output: the index picture through the program's
// 64-entry NES palette into an 8-bit RGB PNG, written with libpng.
#include "runner/png_writer.h"

#include <png.h>

#include <cstdio>

#include "palette/nes_palette.h"

namespace {

constexpr int kWidth = CORE_PICTURE_WIDTH;
constexpr int kHeight = CORE_PICTURE_HEIGHT;

// libpng reports a failure by a longjmp back into this function, so nothing
// here has a destructor (the caller keeps the texts). 0 when written, 1 out
// of memory, 2 when writing failed.
int write_picture(FILE* file, const uint8_t* picture) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 1;
    }
    // Rows are converted one at a time; the buffer outlives the longjmp.
    static png_byte row[kWidth * 3];
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return 2;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const uint32_t rgb = NesPalette[picture[y * kWidth + x] & 0x3F];
            row[x * 3 + 0] = png_byte(rgb >> 16);
            row[x * 3 + 1] = png_byte(rgb >> 8);
            row[x * 3 + 2] = png_byte(rgb);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return 0;
}

}  // namespace

bool write_png(const std::string& path, const uint8_t (&picture)[CORE_PICTURE_BYTES], std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    const int result = write_picture(file, picture);
    if (std::fclose(file) != 0 || result != 0) {
        error = result == 1 ? "out of memory for the PNG of " + path : "cannot write " + path;
        return false;
    }
    return true;
}
