// SDL failures as UTF-16 messages: "<step>: <SDL's error>".
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>

#include "media/audio_output.h"
#include "media/video_presenter.h"

namespace {

TEST(SdlErrorText, JoinsTheStepAndSdlsTextConvertedFromUtf8) {
    // SDL_SetError takes a printf format. Each two-byte UTF-8 letter must come out as a single
    // UTF-16 unit.
    SDL_SetError("Gr\xC3\xBC\xC3\x9F %d", 3);  // "Grüß 3"
    wchar_t message[384];
    FormatVideoError(message, 384, L"Unable to create video renderer");
    EXPECT_EQ(std::wstring(message), L"Unable to create video renderer: Gr\u00FC\u00DF 3");
    FormatAudioError(message, 384, L"Unable to open audio output");
    EXPECT_EQ(std::wstring(message), L"Unable to open audio output: Gr\u00FC\u00DF 3");
}

// An empty SDL error still produces a full message, and each formatter uses its own fallback text.
TEST(SdlErrorText, EmptySdlErrorGetsEachPartsFallback) {
    SDL_SetError("%s", "");
    wchar_t message[384];
    FormatVideoError(message, 384, L"Unable to initialize SDL video");
    EXPECT_EQ(std::wstring(message), L"Unable to initialize SDL video: Unknown SDL error");
    FormatAudioError(message, 384, L"Unable to initialize SDL audio");
    EXPECT_EQ(std::wstring(message), L"Unable to initialize SDL audio: Unknown SDL audio error");
}

TEST(SdlErrorText, CutToTheBufferAndTerminated) {
    SDL_SetError("device gone");
    wchar_t message[8];
    // Filling with '#' shows that the terminator is really written at index 7: the message is cut
    // to 7 units, inside the step, so SDL's text never appears.
    for (wchar_t& unit : message) unit = L'#';
    FormatVideoError(message, 8, L"Unable to wrap the game window");
    EXPECT_EQ(std::wstring(message), L"Unable ");
    EXPECT_EQ(message[7], L'\0');
}

// SDL's part is cut to 255 units even though the 1024-unit buffer would hold all 400.
TEST(SdlErrorText, SdlTextIsKeptTo255Units) {
    SDL_SetError("%s", std::string(400, 'x').c_str());
    wchar_t message[1024];
    FormatAudioError(message, 1024, L"Step");
    EXPECT_EQ(std::wstring(message), L"Step: " + std::wstring(255, L'x'));
}

TEST(SdlErrorText, NullBufferOrZeroLengthWritesNothing) {
    SDL_SetError("x");
    FormatVideoError(nullptr, 384, L"Step");
    wchar_t message[4] = {L'a', L'b', L'c', L'\0'};
    FormatAudioError(message, 0, L"Step");
    // With a zero length, not even a terminator is written, so "abc" stays as it was.
    EXPECT_EQ(std::wstring(message), L"abc");
}

}  // namespace
