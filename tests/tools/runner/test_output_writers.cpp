// The runner's files read back: the PNG is the picture through the palette,
// the WAV holds the samples as 48 kHz mono 16-bit PCM; a file that cannot
// be written is an error that names it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "core_interface.h"
#include "output_files.h"
#include "palette/nes_palette.h"
#include "runner/png_writer.h"
#include "runner/wav_writer.h"
#include "support/scratch_folder.h"

namespace {

TEST(PngWriter, EveryPixelIsItsColourThroughThePalette) {
    static uint8_t picture[CORE_PICTURE_BYTES];
    // Every index in every column, and bits above the six of a colour.
    for (std::size_t i = 0; i < CORE_PICTURE_BYTES; ++i) picture[i] = uint8_t(i * 7 + i / 256);
    picture[0] = 0xC5;
    ScratchFolder folder;
    const std::string path = folder.file("p.png");
    std::string error;
    ASSERT_TRUE(write_png(path, picture, error)) << error;
    png_picture png;
    ASSERT_TRUE(read_png(path, png, error)) << error;
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 240u);
    EXPECT_EQ(png.pixels, palette_pixels(picture, CORE_PICTURE_BYTES));
    EXPECT_EQ(png.pixels[0], NesPalette[5]);
}

TEST(WavWriter, HeaderAndSamplesAreTheRunsSound) {
    const std::vector<int16_t> samples = {0, 1, -1, 32767, -32768, 1234, -4321};
    ScratchFolder folder;
    const std::string path = folder.file("s.wav");
    std::string error;
    ASSERT_TRUE(write_wav(path, samples, error)) << error;
    wav_sound wav;
    ASSERT_TRUE(read_wav(path, wav, error)) << error;
    EXPECT_EQ(wav.format, 1);
    EXPECT_EQ(wav.channels, 1);
    EXPECT_EQ(wav.rate, 48000u);
    EXPECT_EQ(wav.byte_rate, 96000u);
    EXPECT_EQ(wav.block_align, 2);
    EXPECT_EQ(wav.bits, 16);
    EXPECT_EQ(wav.samples, samples);
}

TEST(WavWriter, NoSoundIsAHeaderAlone) {
    ScratchFolder folder;
    const std::string path = folder.file("s.wav");
    std::string error;
    ASSERT_TRUE(write_wav(path, {}, error)) << error;
    wav_sound wav;
    ASSERT_TRUE(read_wav(path, wav, error)) << error;
    EXPECT_TRUE(wav.samples.empty());
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    EXPECT_EQ(in.tellg(), 44);
}

// A folder that is not there, and a folder where the file should be.
TEST(OutputWriters, AFileThatCannotBeWrittenIsNamed) {
    ScratchFolder folder;
    static const uint8_t picture[CORE_PICTURE_BYTES] = {};
    for (const std::string& path : {folder.file("none/p"), folder.path().string()}) {
        std::string error;
        EXPECT_FALSE(write_png(path, picture, error));
        EXPECT_EQ(error, "cannot create " + path);
        error.clear();
        EXPECT_FALSE(write_wav(path, {1, 2}, error));
        EXPECT_EQ(error, "cannot write " + path);
    }
}

}  // namespace
