/*
 * Logs each status text (null as empty) and state update in LauncherCalls.
 */
#include "windows/launcher_stand_in.h"

#include "launcher/launcher_window.h"

LauncherCallLog LauncherCalls;

void SetStatusText(const wchar_t* text) { LauncherCalls.StatusTexts.push_back(text ? text : L""); }

void UpdateLauncherState() { ++LauncherCalls.StateUpdates; }
