/*
 * Derives folder paths by cutting a path at its last backslash or slash; the program's folder
 * comes from the module path the system reports.
 */
#include "common/program_paths.h"

#include <windows.h>

#include <vector>

namespace {

constexpr uint32_t kModulePathUnits = 32768;

// Index of the last separator in the first `length` units, or -1.
ptrdiff_t LastSeparator(const wchar_t* path, size_t length) {
    // Scans backwards, so "C:\Games\kvx.exe" gives 8, the backslash before the file name.
    for (size_t i = length; i > 0; --i) {
        if (path[i - 1] == L'\\' || path[i - 1] == L'/') return ptrdiff_t(i - 1);
    }
    return -1;
}

}  // namespace

std::wstring ProgramDirectoryFromModulePath(const wchar_t* path, uint32_t length) {
    if (!path || length == 0 || length >= kModulePathUnits) return L".";
    const ptrdiff_t cut = LastSeparator(path, length);
    if (cut < 0) return L".";
    return std::wstring(path, size_t(cut));
}

std::wstring ProgramDirectory() {
    std::vector<wchar_t> buffer(kModulePathUnits, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), kModulePathUnits);
    return ProgramDirectoryFromModulePath(buffer.data(), length);
}

std::wstring ParentDirectory(const std::wstring& path) {
    const ptrdiff_t cut = LastSeparator(path.c_str(), path.size());
    if (cut < 0) return {};
    return path.substr(0, size_t(cut));
}

std::wstring ContainingFolder(const std::wstring& path) {
    std::wstring folder = ParentDirectory(path);
    // "D:\rom.nes" gives "D:" from ParentDirectory, which becomes "D:\".
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
    return folder;
}

bool EnsureDirectory(const std::wstring& path) {
    if (CreateDirectoryW(path.c_str(), nullptr)) return true;
    // Failing because the name exists still counts as success only when that name is a folder, not
    // a file.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return false;
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
