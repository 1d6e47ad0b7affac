// The one accepted ROM dump and the check for it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core_interface.h"
#include "rom/rom_image.h"

constexpr uint64_t ExactRomSize = CORE_ROM_FILE_BYTES;  // 16-byte iNES header + 512 KiB PRG
// The header and the SHA-256 of the whole file: the very constants the
// core's attach compares with.
extern const uint8_t (&ExactRomHeader)[16];
extern const uint8_t* const ExactRomDigest;  // 32 bytes

// 1 with "Exact Korvex (USA) ROM" when the image is that dump; otherwise 0
// with the first failed test (size, header, digest). Reads the image only.
int CheckExactRom(const RomImage* image, char* message, size_t capacity);
