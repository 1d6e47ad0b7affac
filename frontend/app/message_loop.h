// The program's one message loop: it sleeps until a window message arrives
// or the running game's frame timer fires, drains and routes every pending
// message, and then runs the frame tick when the timer woke it.
#pragma once

#include <windows.h>

// The running game's frame timer, or null.
HANDLE CurrentFrameTimer();
// One tick of the running game, then its timer armed again. A game that a
// failed frame stopped shows in the launcher view; one whose timer cannot
// be armed is paused with a message.
void OnFrameTimer();
// Routes one drained message (not WM_QUIT): the open tool windows' keyboard
// handling first, then the shortcut keys to `launcher`, then the launcher's
// dialog keys in the launcher view, then translation and dispatch.
void RouteMessage(HWND launcher, MSG* message);
// Runs until WM_QUIT or a failed wait; returns the exit code: WM_QUIT's, or
// 1 after a failed wait.
int RunMessageLoop(HWND launcher);
