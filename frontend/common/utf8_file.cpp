/*
 * Wraps C runtime file calls so every path goes through WidePath; an empty wide path, from null,
 * empty or unconvertible input or a failed allocation, fails the call before the runtime sees it.
 */
#include "common/utf8_file.h"

#include <windows.h>
#include <io.h>

#include <new>
#include <string>

#include "common/text_convert.h"

namespace {

// The conversion's allocation failing counts as the file call failing.
std::wstring WidePath(const char* path) {
    try {
        return Utf8ToWide(path);
    } catch (const std::bad_alloc&) {
        return {};
    }
}

}  // namespace

std::FILE* OpenUtf8File(const char* path, const wchar_t* mode) {
    const std::wstring wide_path = WidePath(path);
    if (wide_path.empty()) return nullptr;
    std::FILE* file = nullptr;
    if (_wfopen_s(&file, wide_path.c_str(), mode) != 0) return nullptr;
    return file;
}

bool RemoveUtf8File(const char* path) {
    const std::wstring wide_path = WidePath(path);
    return !wide_path.empty() && _wremove(wide_path.c_str()) == 0;
}

bool ReplaceUtf8File(const char* from, const char* to) {
    const std::wstring wide_from = WidePath(from);
    const std::wstring wide_to = WidePath(to);
    if (wide_from.empty() || wide_to.empty()) return false;
    // MOVEFILE_WRITE_THROUGH holds the call until the move is flushed to the disk.
    return MoveFileExW(wide_from.c_str(), wide_to.c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

bool FlushAndCommit(std::FILE* file) {
    // fflush hands the stream's buffer to the system first; _commit then writes the system's copy
    // to the disk.
    return std::fflush(file) == 0 && _commit(_fileno(file)) == 0;
}
