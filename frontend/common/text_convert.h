// Conversions between the Windows API's UTF-16 text and the UTF-8 text of
// file paths and file-level messages.
#pragma once

#include <string>

// Null or empty input gives an empty string; ill-formed input is converted
// by the system's replacement rule, never refused.
std::wstring Utf8ToWide(const char* text);
std::string WideToUtf8(const wchar_t* text);
