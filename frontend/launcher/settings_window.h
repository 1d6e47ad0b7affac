// The settings window: the five video and behaviour settings of
// CurrentSettings. OK stores and saves them; Cancel, Escape and the close
// box change nothing.
#pragma once

#include <windows.h>

#include <cstdint>

// Valid while the window is open; cleared at each creation.
extern HWND SettingsFullScreenCheck;
extern HWND SettingsAspectCheck;
extern HWND SettingsVSyncCheck;
extern HWND SettingsScaleList;
extern HWND SettingsPauseCheck;

// The IntegerScale value of each scale-list entry: fit, then 1x to 4x.
extern const int32_t ScaleChoices[5];

// Opens the window owned by `owner`, or shows and raises the open one.
void OpenSettingsWindow(HWND owner);
LRESULT CALLBACK SettingsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
