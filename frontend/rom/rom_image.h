// A whole ROM file in memory.
#pragma once

#include <cstddef>
#include <cstdint>

struct RomImage {
    uint8_t* Data;  // malloc'd by LoadRomFile, released by FreeRomImage; null when empty
    uint64_t Size;
};

// Reads the whole file at the UTF-8 path into `image`, which must be empty.
// Returns 1 with an empty message, or 0 with the reason and an empty image
// (a null path or image leaves the image as it was).
int LoadRomFile(const char* path, RomImage* image, char* message, size_t capacity);

// Releases the bytes and leaves the image empty; null and empty images are fine.
void FreeRomImage(RomImage* image);
