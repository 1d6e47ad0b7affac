// Scratch folders and file helpers for the frontend tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A fresh, empty folder under the system's temporary folder, named after the
// running test, the process and a count (so no two tests, test runs or
// folders of one test meet), removed with its contents at the end of the
// test.
class TestFolder {
public:
    // `suffix` is appended to the folder's name (for example non-ASCII text).
    explicit TestFolder(const std::wstring& suffix = L"");
    ~TestFolder();
    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    const std::wstring& Path() const { return path_; }
    // Path() + L"\\" + name.
    std::wstring operator/(const std::wstring& name) const;

private:
    std::wstring path_;
};

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes);
bool WriteFileText(const std::wstring& path, const std::string& text);
// Empty when the file cannot be read.
std::vector<uint8_t> ReadFileBytes(const std::wstring& path);
bool FileExists(const std::wstring& path);
bool DirectoryExists(const std::wstring& path);
