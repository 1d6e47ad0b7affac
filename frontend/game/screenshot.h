// Capture Game Window: the running game's converted picture as a new, dated
// 24-bit BMP file in the Screenshots folder beside the program.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

struct LiveGame;

// True only when a complete file was written; null or a game without a
// converted picture gives false and creates nothing.
bool CaptureScreenshot(LiveGame* game);

// WriteFile until all `count` bytes are out; false on a failed call or one
// that writes nothing. A count of 0 is true at once.
bool WriteAllBytes(HANDLE file, const uint8_t* bytes, uint32_t count);

// "Korvex YYYY-MM-DD hh-mm-ss-mmm-NNNN.bmp" for the local time and counter.
std::wstring ScreenshotFileName(const SYSTEMTIME& time, uint32_t counter);

// Writes width x height pixels (rows from the top, red in the low byte) into
// <program_folder>\Screenshots under the first free counter for the local
// time, read once the folder is there (or for `time`, when given). A file
// that cannot be completed is deleted again.
bool SaveScreenshot(const std::wstring& program_folder, const uint32_t* pixels, uint32_t width, uint32_t height,
                    const SYSTEMTIME* time = nullptr);
