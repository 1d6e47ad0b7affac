/*
 * Builds "<text>: <reason>" in a wide buffer: SDL's last error is converted from UTF-8, cut to 255
 * units, replaced by the fallback when empty, and each piece is appended only while room remains.
 */
#include "media/sdl_error_text.h"

#include <string>

#include <SDL3/SDL.h>

#include "common/text_convert.h"

namespace {

constexpr size_t kSdlTextUnits = 255;

void Append(wchar_t* message, int capacity, int& used, const wchar_t* text) {
    // Stops one unit short of capacity, leaving room for the terminator; null text adds nothing.
    for (; text && *text && used < capacity - 1; ++text) message[used++] = *text;
}

}  // namespace

void FormatSdlError(wchar_t* message, int message_length, const wchar_t* text, const wchar_t* fallback) {
    if (!message || message_length <= 0) return;
    std::wstring reason = Utf8ToWide(SDL_GetError());
    if (reason.size() > kSdlTextUnits) {
        size_t keep = kSdlTextUnits;
        // Never keep half of a surrogate pair.
        if (reason[keep - 1] >= 0xD800 && reason[keep - 1] <= 0xDBFF) --keep;
        reason.resize(keep);
    }
    if (reason.empty()) reason = fallback;
    int used = 0;
    Append(message, message_length, used, text);
    Append(message, message_length, used, L": ");
    Append(message, message_length, used, reason.c_str());
    message[used] = L'\0';
    message[message_length - 1] = L'\0';
}
