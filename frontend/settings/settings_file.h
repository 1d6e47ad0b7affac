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
void SaveSettings();
