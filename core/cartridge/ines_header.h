// The one iNES header the core accepts: mapper 4 (MMC3), 512 KiB PRG-ROM,
// CHR-RAM, no flags, plain iNES (not NES 2.0).
#pragma once

#include <cstdint>

inline constexpr uint8_t kExactInesHeader[16] = {0x4E, 0x45, 0x53, 0x1A, 0x20, 0x00, 0x40, 0x00,
                                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
