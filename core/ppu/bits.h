// Bits of the picture unit's registers: $2000 (ppu.ctrl), $2001 (ppu.mask)
// and $2002 (ppu.status).
#pragma once

#include <cstdint>

// Each ctrl constant is a single bit of $2000, from bit 2 (0x04) up to bit 7 (0x80); bits 0, 1 and
// 6 have no constant here.
inline constexpr uint8_t kCtrlIncrement32 = 0x04;
inline constexpr uint8_t kCtrlSpritePatternsHigh = 0x08;
inline constexpr uint8_t kCtrlBackgroundPatternsHigh = 0x10;
inline constexpr uint8_t kCtrlSprites8x16 = 0x20;
inline constexpr uint8_t kCtrlNmi = 0x80;

inline constexpr uint8_t kMaskGreyscale = 0x01;
inline constexpr uint8_t kMaskBackgroundLeft = 0x02;
inline constexpr uint8_t kMaskSpritesLeft = 0x04;
inline constexpr uint8_t kMaskBackground = 0x08;
inline constexpr uint8_t kMaskSprites = 0x10;
// Both display bits; code can test for either one or for both together.
inline constexpr uint8_t kMaskRendering = kMaskBackground | kMaskSprites;

inline constexpr uint8_t kStatusOverflow = 0x20;
inline constexpr uint8_t kStatusSpriteZeroHit = 0x40;
inline constexpr uint8_t kStatusVblank = 0x80;
// The three flag bits of $2002, together 0xE0, leaving bits 0-4 out.
inline constexpr uint8_t kStatusFlags = kStatusOverflow | kStatusSpriteZeroHit | kStatusVblank;
