/*
 * Makes per-test scratch folders under the system temporary folder and gives the frontend tests
 * small whole-file write, read and existence helpers. The constructor builds a name from the
 * running gtest name, the process id and a process-wide count, clears any leftover of that name
 * and creates it. The destructor removes it with all it holds. The file helpers report failure
 * only through their result, false or an empty vector, and never throw.
 */
#include "support/test_folder.h"

#include <windows.h>

#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "common/text_convert.h"

TestFolder::TestFolder(const std::wstring& suffix) {
    wchar_t temp[MAX_PATH + 1] = {};
    // GetTempPathW gives the folder with a trailing backslash, so the name below is appended
    // without a separator.
    GetTempPathW(MAX_PATH + 1, temp);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    // With no test running, current_test_info is null and the name falls back to "kvx".
    std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "kvx";
    for (char& c : name)
        if (c == '/') c = '_';  // parameterised test names
    // The count keeps two folders of one test apart (a fixture's and the
    // test's own).
    static unsigned count = 0;
    // Example: the first folder of test Suite.Case in process 4242 is
    // "<temp>kvx-Suite.Case-4242-1" plus the suffix; the count is never reset between tests.
    path_ = std::wstring(temp) + L"kvx-" + Utf8ToWide(name.c_str()) + L"-" +
            std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++count) + suffix;
    std::error_code error;
    std::filesystem::remove_all(path_, error);  // left by a killed process with the same id
    // create_directories also returns false when the folder still exists after a failed removal;
    // ADD_FAILURE records this but lets the test go on.
    if (!std::filesystem::create_directories(path_, error))
        ADD_FAILURE() << "cannot make the test folder " << WideToUtf8(path_.c_str());
}

TestFolder::~TestFolder() {
    std::error_code error;
    // The error_code overload keeps a failed removal, such as a file still open, from throwing out
    // of the destructor.
    std::filesystem::remove_all(path_, error);
}

std::wstring TestFolder::operator/(const std::wstring& name) const {
    return path_ + L"\\" + name;
}

bool WriteFileBytes(const std::wstring& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = _wfopen(path.c_str(), L"wb");
    if (!file) return false;
    // A short write is noted but the file is still closed; both the write and the close must
    // succeed for true.
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

bool WriteFileText(const std::wstring& path, const std::string& text) {
    // "wb" mode writes the text's bytes unchanged, with no newline translation.
    return WriteFileBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::vector<uint8_t> ReadFileBytes(const std::wstring& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = _wfopen(path.c_str(), L"rb");
    if (!file) return bytes;
    uint8_t chunk[65536];
    size_t count;
    while ((count = std::fread(chunk, 1, sizeof chunk, file)) > 0) bytes.insert(bytes.end(), chunk, chunk + count);
    std::fclose(file);
    return bytes;
}

bool FileExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, so both checks return false for it.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool DirectoryExists(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}
