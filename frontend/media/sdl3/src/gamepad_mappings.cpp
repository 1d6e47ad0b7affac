// The gamepad mapping database: one mapping a line, "GUID,name,field:value,
// ...", '#' starting a comment line. As SDL does, only the lines made for
// this platform ("platform:Windows") count. XInput pads all share one fixed
// button layout, so a mapping changes nothing about how they read; the
// lines are checked and counted.
#include <windows.h>

#include <cctype>
#include <string>

#include "layer.h"

namespace {

bool IsGuid(const std::string& text) {
    if (text == "xinput") return true;  // the name SDL gives every XInput pad
    if (text.size() != 32) return false;
    for (unsigned char c : text)
        if (!std::isxdigit(c)) return false;
    return true;
}

// Returns true for a well-formed mapping line of this platform.
bool CountsForWindows(const std::string& line) {
    const size_t first = line.find(',');
    if (first == std::string::npos || !IsGuid(line.substr(0, first))) return false;
    const size_t second = line.find(',', first + 1);
    if (second == std::string::npos) return false;
    size_t start = second + 1;
    while (start < line.size()) {
        size_t end = line.find(',', start);
        if (end == std::string::npos) end = line.size();
        const std::string field = line.substr(start, end - start);
        if (field.rfind("platform:", 0) == 0) return field == "platform:Windows";
        start = end + 1;
    }
    return false;
}

bool ReadWholeFile(const char* path, std::string& contents) {
    const int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path, -1, wide.data(), units);
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = true;
    char chunk[65536];
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(file, chunk, sizeof chunk, &got, nullptr)) {
            ok = false;
            break;
        }
        if (got == 0) break;
        contents.append(chunk, got);
    }
    CloseHandle(file);
    return ok;
}

}  // namespace

extern "C" int SDL_AddGamepadMappingsFromFile(const char* file) {
    if (!file || !file[0]) {
        SDL_SetError("Parameter 'file' is invalid");
        return -1;
    }
    std::string contents;
    if (!ReadWholeFile(file, contents)) {
        SDL_SetError("Couldn't open %s", file);
        return -1;
    }
    int added = 0;
    size_t start = 0;
    while (start < contents.size()) {
        size_t end = contents.find('\n', start);
        if (end == std::string::npos) end = contents.size();
        std::string line = contents.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] != '#' && CountsForWindows(line)) ++added;
        start = end + 1;
    }
    return added;
}
