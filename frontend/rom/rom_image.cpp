#include "rom/rom_image.h"

#include <cstdio>
#include <cstdlib>

#include "common/message_buffer.h"
#include "common/utf8_file.h"

namespace {

int Fail(std::FILE* file, char* message, size_t capacity, const char* text) {
    if (file) std::fclose(file);
    WriteMessage(message, capacity, text);
    return 0;
}

}  // namespace

int LoadRomFile(const char* path, RomImage* image, char* message, size_t capacity) {
    if (!path || !image) return Fail(nullptr, message, capacity, "Invalid ROM path or output");
    *image = RomImage{};
    std::FILE* file = OpenUtf8File(path, L"rb");
    if (!file) return Fail(nullptr, message, capacity, "Cannot open ROM");
    if (std::fseek(file, 0, SEEK_END) != 0) return Fail(file, message, capacity, "Cannot size ROM");
    // The position is the runtime's 32-bit one: a file of 2 GiB or more
    // cannot be measured and is refused here.
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0)
        return Fail(file, message, capacity, "Cannot size ROM");
    // malloc(0) may give null; one byte more keeps an empty file loadable.
    uint8_t* data = static_cast<uint8_t*>(std::malloc(size_t(size) ? size_t(size) : 1));
    if (!data) return Fail(file, message, capacity, "Out of memory");
    image->Data = data;
    image->Size = uint64_t(size);
    if (std::fread(data, 1, size_t(size), file) != size_t(size)) {
        FreeRomImage(image);
        return Fail(file, message, capacity, "Short ROM read");
    }
    std::fclose(file);
    WriteMessage(message, capacity, "");
    return 1;
}

void FreeRomImage(RomImage* image) {
    if (!image) return;
    std::free(image->Data);
    *image = RomImage{};
}
