// Which ROM file the launcher runs: the Rom folder beside the program at
// start-up, or a file chosen in the open-file dialog. A file is selected only
// when it passes the exact-ROM check.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Looks in <program folder>\Rom; true when a candidate passed and was selected.
bool DiscoverRom();
// The same for a given Rom folder.
bool DiscoverRomIn(const std::wstring& rom_folder);
// "Korvex (USA).nes" first, then every other *.nes file in listing order.
std::vector<std::wstring> RomCandidates(const std::wstring& rom_folder);
// The open-file dialog; true when the chosen file passed and was selected.
bool BrowseForRom(HWND owner);
// Checks one file; `loud` shows a failure in a message box.
bool CheckRomCandidate(const std::wstring& path, bool loud);
