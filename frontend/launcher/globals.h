// The launcher's shared globals: one program, one UI thread, one launcher
// window. Every handle is null while its window does not exist.
#pragma once

#include <windows.h>

#include <string>

// The module instance; set first thing at start-up.
extern HINSTANCE AppInstance;

// The launcher and its menu bar (kept while the game view detaches it).
extern HWND LauncherWindow;
extern HMENU LauncherMenu;

// The launcher's controls: the black placeholder below the strip, then the
// strip's nine controls in creation order.
extern HWND GamePlaceholder;
extern HWND BrowseRunButton;
extern HWND PlayPauseButton;
extern HWND ResetButton;
extern HWND AudioButton;
extern HWND SettingsButton;
extern HWND ControlsButton;
extern HWND FullScreenCheckbox;
extern HWND AutoRunCheckbox;
extern HWND StatusLine;

// The tool windows; the message loop offers them keys in this order.
extern HWND InformationWindow;
extern HWND SettingsWindow;
extern HWND AudioWindow;
extern HWND BindingsWindow;

// The game view shows (menu and strip hidden, the game fills the window).
extern bool InGameView;

// The ROM the Run command starts; empty until a candidate passed the check.
extern std::wstring SelectedRomPath;

// Whether the Controls window is waiting for a new key; defined with the
// Controls window. The tool-window key routing gives such a window its key
// presses before anything else looks at them.
bool BindingsCaptureActive();
