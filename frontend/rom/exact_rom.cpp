/*
 * Checks an image against the one accepted dump, stopping at the first failed test: presence,
 * size, the 16-byte header, then SHA-256 over the whole file, which runs only once the cheaper
 * tests pass; the verdict is written to the caller's buffer either way.
 */
#include "rom/exact_rom.h"

#include <cstring>

#include "common/message_buffer.h"
#include "core_interface.h"

const uint8_t (&ExactRomHeader)[16] = CORE_INES_HEADER;
const uint8_t* const ExactRomDigest = core_rom_file_digest();

int CheckExactRom(const RomImage* image, char* message, size_t capacity) {
    const char* verdict = "Exact Korvex (USA) ROM";
    int result = 0;
    if (!image || !image->Data) {
        verdict = "ROM is not loaded";
    } else if (image->Size != ExactRomSize) {
        verdict = "File size does not match Korvex (USA)";
    } else if (std::memcmp(image->Data, ExactRomHeader, sizeof ExactRomHeader) != 0) {
        verdict = "iNES header does not match Korvex (USA)";
    } else {
        uint8_t digest[32];
        sha256(digest, image->Data, image->Size);
        if (std::memcmp(digest, ExactRomDigest, sizeof digest) != 0)
            verdict = "SHA-256 does not match Korvex (USA)";
        else
            result = 1;
    }
    WriteMessage(message, capacity, verdict);
    return result;
}
