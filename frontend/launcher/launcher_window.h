// The launcher window: its controls and their layout, the menu, the command
// table, the shortcut keys and the refresh of the controls' state.
#pragma once

#include <windows.h>

// Commands: the menu's 100 to 113 and the strip's controls 200 to 207.
enum LauncherCommand : int {
    CommandBrowseRom = 100,
    CommandRun = 101,
    CommandPlay = 102,
    CommandResetRom = 103,
    CommandAudioSettings = 104,
    CommandSettings = 105,
    CommandControls = 106,
    CommandFullScreen = 107,
    CommandAutoRun = 108,
    CommandSaveSnapshot = 109,
    CommandLoadSnapshot = 110,
    CommandCapture = 111,
    CommandAbout = 112,
    CommandExit = 113,
    ControlBrowseRun = 200,
    ControlPlayPause = 201,
    ControlReset = 202,
    ControlAudio = 203,
    ControlSettings = 204,
    ControlControls = 205,
    ControlFullScreen = 206,
    ControlAutoRun = 207,
};

// Height of the strip above the game in the launcher view.
constexpr int kLauncherStripHeight = 80;

// The launcher's outer size at its first showing, and the least it can be
// made.
constexpr SIZE kLauncherSize{1024, 820};
constexpr SIZE kLauncherLeastSize{900, 580};
// Where the launcher first opens in this work area: its size, cut to the
// area but not below the least size, centred in it.
RECT LauncherFirstPlace(const RECT& work_area);

LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
HMENU BuildLauncherMenu();
void LayoutLauncher(HWND window);
void UpdateLauncherState();
void ShowLauncherControls(bool show);
bool RunSelectedRom(HWND window);
// Sets the status line's text and announces the change; nothing when the
// status line does not exist.
void SetStatusText(const wchar_t* text);
// The message loop's keyboard routing for one tool window or the launcher;
// true when the message was consumed.
bool ToolWindowKeys(HWND window, MSG* message);
