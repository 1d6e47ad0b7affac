// The launcher's two views: the launcher view (menu and strip shown) and the
// game view (the game fills the window, maximised or borderless over its
// monitor). Entering the game view goes with running, leaving it with pausing.
#pragma once

#include <windows.h>

extern bool BorderlessGameView;

void EnterGameView(HWND window);
// Pauses a running game into the launcher view, or resumes a paused one into
// the game view; a game that a failed frame stopped is never resumed.
void ToggleGameView(HWND window);
// After a failed frame stopped the game: the launcher view, `text` in the
// status line and the focus on Run.
void ShowStoppedGame(HWND window, const wchar_t* text);
// The frame timer of the running game could not be armed: the game pauses
// into the launcher view and a message box says so.
void StopForFrameTimer(HWND window);
