// settings.ini beside the program: loading at start-up and saving.
#pragma once

#include <string>

// Fills CurrentSettings and the globals from <program folder>\settings.ini,
// creates the Rom folder, and rewrites a file that is older than version 2 or
// names no existing Rom folder.
void LoadSettings();
// The same for a given program folder.
void LoadSettingsFrom(const std::wstring& program_folder);

// Writes every key from CurrentSettings and the globals to SettingsIniPath.
// False when the file could not be written (a read-only file, a folder in
// its place, a full disk): then it holds what it held before, or part of it.
bool SaveSettings();
// The status line's text for a save that failed: it names the file.
std::wstring SettingsNotSavedText();
