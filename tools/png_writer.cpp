// The runner's picture output: the index picture through a 64-entry NES
// palette into an 8-bit RGB PNG, written with libpng.
#include "png_writer.h"

#include <png.h>

#include <cstdio>

namespace {

// 0xRRGGBB for each of the 64 colour indices.
constexpr uint32_t kNesPalette[64] = {
    0x7C7C7C, 0x0000FC, 0x0000BC, 0x4428BC, 0x940084, 0xA80020, 0xA81000, 0x881400,
    0x503000, 0x007800, 0x006800, 0x005800, 0x004058, 0x000000, 0x000000, 0x000000,
    0xBCBCBC, 0x0078F8, 0x0058F8, 0x6844FC, 0xD800CC, 0xE40058, 0xF83800, 0xE45C10,
    0xAC7C00, 0x00B800, 0x00A800, 0x00A844, 0x008888, 0x000000, 0x000000, 0x000000,
    0xF8F8F8, 0x3CBCFC, 0x6888FC, 0x9878F8, 0xF878F8, 0xF85898, 0xF87858, 0xFCA044,
    0xF8B800, 0xB8F818, 0x58D854, 0x58F898, 0x00E8D8, 0x787878, 0x000000, 0x000000,
    0xFCFCFC, 0xA4E4FC, 0xB8B8F8, 0xD8B8F8, 0xF8B8F8, 0xF8A4C0, 0xF0D0B0, 0xFCE0A8,
    0xF8D878, 0xD8F878, 0xB8F8B8, 0xB8F8D8, 0x00FCFC, 0xF8D8F8, 0x000000, 0x000000,
};

// The picture is 256 by 240 indices, row-major, one byte each.
constexpr int kWidth = 256;
constexpr int kHeight = 240;

}  // namespace

// Returns false with `error` set on any failure, and true once the file is fully written and
// closed.
bool write_png(const std::string& path, const uint8_t (&picture)[CORE_PICTURE_BYTES], std::string& error) {
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = "cannot create " + path;
        return false;
    }
    // Without a custom error handler, libpng reports write errors by jumping back to the setjmp
    // below.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        std::fclose(file);
        error = "out of memory for the PNG of " + path;
        return false;
    }
    // Rows are converted one at a time; the buffer outlives the longjmp.
    static png_byte row[kWidth * 3];
    // setjmp returns non-zero when libpng jumps back after an error in any later libpng call; the
    // structs are freed and the file closed before returning false.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        error = "cannot write " + path;
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, kWidth, kHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            // Only the low six bits select the colour, so index $4D is drawn as $0D.
            const uint32_t rgb = kNesPalette[picture[y * kWidth + x] & 0x3F];
            // Each 0xRRGGBB entry is split into three bytes: 0x7C7C7C gives 0x7C, 0x7C, 0x7C.
            row[x * 3 + 0] = png_byte(rgb >> 16);
            row[x * 3 + 1] = png_byte(rgb >> 8);
            row[x * 3 + 2] = png_byte(rgb);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // fclose flushes the buffered PNG data, so a failed flush is reported here even after libpng
    // has finished without error.
    if (std::fclose(file) != 0) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}
