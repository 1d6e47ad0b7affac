// The launcher's two views: the launcher view (menu and strip shown) and the
// game view (the game fills the window, maximised or borderless over its
// monitor). Entering the game view goes with running, leaving it with pausing.
#pragma once

#include <windows.h>

extern bool BorderlessGameView;

void EnterGameView(HWND window);
void ToggleGameView(HWND window);
