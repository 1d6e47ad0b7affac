/*
 * Converts between UTF-8 and UTF-16 with two system calls each: one to size the result, one to
 * fill it.
 */
#include "common/text_convert.h"

#include <windows.h>

std::wstring Utf8ToWide(const char* text) {
    if (!text || !text[0]) return {};
    // A length of -1 makes the count include the terminator, which pop_back then removes.
    const int count = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    if (count <= 0) return {};
    std::wstring wide(size_t(count), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), count);
    wide.pop_back();  // the terminator the count included
    return wide;
}

std::string WideToUtf8(const wchar_t* text) {
    if (!text || !text[0]) return {};
    const int count = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (count <= 0) return {};
    std::string utf8(size_t(count), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), count, nullptr, nullptr);
    utf8.pop_back();
    return utf8;
}
