// The game profile the core is sealed to: constants of the build, written by
// the build-time program kvx_rom_profile from one ROM file.
#pragma once

#include <cstddef>
#include <cstdint>

extern const uint8_t kRomFileDigest[32];  // SHA-256 of the whole 524,304-byte file
extern const uint8_t kPrgDigest[32];      // SHA-256 of its 524,288 PRG bytes
// The game's title and the board: the snapshot header carries its digest.
inline constexpr std::size_t kRomIdentityTextBytes = 74;
extern const char kRomIdentityText[kRomIdentityTextBytes + 1];
