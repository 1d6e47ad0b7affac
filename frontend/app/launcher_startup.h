// Start-up: settings, menu, the launcher window, ROM discovery, the welcome
// window on the first start and the Auto-Run command.
#pragma once

#include <windows.h>

// The shown launcher, or null when the program must end with exit code 1.
HWND StartLauncher(HINSTANCE instance);
