/*
 * Defines the launcher's shared globals, each starting as null, false or empty until the launcher
 * and its windows set them.
 */
#include "launcher/globals.h"

HINSTANCE AppInstance = nullptr;

HWND LauncherWindow = nullptr;
HMENU LauncherMenu = nullptr;

HWND GamePlaceholder = nullptr;
HWND BrowseRunButton = nullptr;
HWND PlayPauseButton = nullptr;
HWND ResetButton = nullptr;
HWND AudioButton = nullptr;
HWND SettingsButton = nullptr;
HWND ControlsButton = nullptr;
HWND FullScreenCheckbox = nullptr;
HWND AutoRunCheckbox = nullptr;
HWND StatusLine = nullptr;

HWND InformationWindow = nullptr;
HWND SettingsWindow = nullptr;
HWND AudioWindow = nullptr;
HWND BindingsWindow = nullptr;

bool InGameView = false;

std::wstring SelectedRomPath;
