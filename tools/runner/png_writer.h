// The runner's picture output: one frame's 256 x 240 colour-index picture
// as a PNG file, through the NES palette.
#pragma once

#include <cstdint>
#include <string>

#include "core_interface.h"

// false with `error` set when the file cannot be written.
bool write_png(const std::string& path, const uint8_t (&picture)[CORE_PICTURE_BYTES], std::string& error);
