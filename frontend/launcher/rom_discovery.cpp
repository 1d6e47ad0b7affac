/*
 * Finds and checks ROM files. A file is selected by storing its path in SelectedRomPath and
 * telling the status line. Discovery tries the exact file name first and then the folder's other
 * .nes files, and stops at the first one that loads and passes the exact-ROM check. Browsing
 * checks the chosen file with message boxes and stores its folder in the saved settings.
 */
#include "launcher/rom_discovery.h"

#include <commdlg.h>

#include "common/program_paths.h"
#include "common/text_convert.h"
#include "launcher/globals.h"
#include "rom/exact_rom.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

namespace {

const wchar_t kExactRomName[] = L"Korvex (USA).nes";

// Only A to Z are folded, so a path such as "ROM\X.NES" equals "rom\x.nes". Other letters must
// match exactly.
bool SameIgnoringAsciiCase(const std::wstring& a, const std::wstring& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        wchar_t x = a[i], y = b[i];
        if (x >= L'A' && x <= L'Z') x = static_cast<wchar_t>(x - L'A' + L'a');
        if (y >= L'A' && y <= L'Z') y = static_cast<wchar_t>(y - L'A' + L'a');
        if (x != y) return false;
    }
    return true;
}

bool IsExistingFile(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    // A directory with a ROM-like name fails this test, and so does a path whose attributes cannot
    // be read.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void RomFailureBox(const char* text) {
    MessageBoxW(LauncherWindow, Utf8ToWide(text).c_str(), L"Korvex ROM", MB_OK | MB_ICONERROR);
}

}  // namespace

std::vector<std::wstring> RomCandidates(const std::wstring& rom_folder) {
    const std::wstring exact = rom_folder + L"\\" + kExactRomName;
    std::vector<std::wstring> candidates{exact};
    WIN32_FIND_DATAW entry;
    HANDLE listing = FindFirstFileW((rom_folder + L"\\*.nes").c_str(), &entry);
    // A missing folder or a folder with no match makes the search fail. The list then holds only
    // the exact name, which the caller tests for existence.
    if (listing == INVALID_HANDLE_VALUE) return candidates;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::wstring path = rom_folder + L"\\" + entry.cFileName;
        // The exact file also turns up in the listing. Skipping it here, whatever its case, keeps
        // it from being tried twice.
        if (!SameIgnoringAsciiCase(path, exact)) candidates.push_back(std::move(path));
    } while (FindNextFileW(listing, &entry));
    FindClose(listing);
    return candidates;
}

bool DiscoverRomIn(const std::wstring& rom_folder) {
    // Creates the Rom folder when it is absent. An existing folder makes the call fail, and the
    // result is ignored.
    CreateDirectoryW(rom_folder.c_str(), nullptr);
    for (const std::wstring& candidate : RomCandidates(rom_folder))
        if (IsExistingFile(candidate) && CheckRomCandidate(candidate, false)) return true;
    return false;
}

bool DiscoverRom() {
    return DiscoverRomIn(ProgramDirectory() + L"\\Rom");
}

bool CheckRomCandidate(const std::wstring& path, bool loud) {
    // The ROM loader takes narrow UTF-8 paths, so the wide path is converted first.
    const std::string utf8 = WideToUtf8(path.c_str());
    RomImage image{};
    char load_message[256] = {};
    char check_message[256] = {};
    if (!LoadRomFile(utf8.c_str(), &image, load_message, sizeof load_message)) {
        if (loud) RomFailureBox(load_message);
        return false;
    }
    const bool exact = CheckExactRom(&image, check_message, sizeof check_message) != 0;
    // The loaded image is only checked and then freed; only the path is kept.
    FreeRomImage(&image);
    if (!exact) {
        if (loud) RomFailureBox(check_message);
        return false;
    }
    // Selection happens only after both checks pass, so a failed check leaves any earlier
    // selection in place.
    SelectedRomPath = path;
    if (StatusLine) {
        SetWindowTextW(StatusLine, L"Exact Korvex (USA) ROM ready. Select Run or press F7.");
        NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, StatusLine, OBJID_CLIENT, CHILDID_SELF);
    }
    return true;
}

bool BrowseForRom(HWND owner) {
    std::vector<wchar_t> file(32768, L'\0');  // empty: no file name is proposed
    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = L"NES ROM (*.nes)\0*.nes\0All files (*.*)\0*.*\0";
    dialog.nFilterIndex = 1;
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = 32768;
    // OFN_NOCHANGEDIR keeps the process's current directory unchanged after the dialog.
    dialog.lpstrInitialDir = RomFolderPath.c_str();
    dialog.lpstrTitle = L"Select Korvex (USA) ROM";
    dialog.lpstrDefExt = L"nes";
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
    if (!GetOpenFileNameW(&dialog)) return false;

    const std::wstring chosen = file.data();
    if (!CheckRomCandidate(chosen, true)) return false;
    const std::wstring folder = ContainingFolder(chosen);
    const DWORD attributes = GetFileAttributesW(folder.c_str());
    // The folder is stored for the next browse only when it exists as a directory.
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        RomFolderPath = folder;
        if (!SaveSettings() && StatusLine) {
            // The ROM stays chosen; only the folder for next time was lost.
            SetWindowTextW(StatusLine, SettingsNotSavedText().c_str());
            NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, StatusLine, OBJID_CLIENT, CHILDID_SELF);
        }
    }
    return true;
}
