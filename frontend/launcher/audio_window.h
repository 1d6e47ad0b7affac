// The audio settings window: sound output on or off, the volume and the
// latency. OK stores and saves them and applies the volume to the running
// game at once; output and latency apply from the next game start.
#pragma once

#include <windows.h>

#include <cstdint>

// Set while the window is created, used when OK is pressed.
extern HWND AudioEnableCheck;
extern HWND AudioVolumeList;
extern HWND AudioLatencyList;

// The latency list's values in milliseconds, in list order.
extern const int32_t LatencyChoices[6];

// Opens the window owned by `owner`, or shows and raises the open one.
void OpenAudioWindow(HWND owner);
LRESULT CALLBACK AudioWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Sets the running game's volume (clamped to 0 to 100); nothing without one.
void ApplyLiveVolume(int volume_percent);
