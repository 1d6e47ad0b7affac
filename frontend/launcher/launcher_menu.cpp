/*
 * Builds the launcher's menu bar from two constant tables, one per popup. Each item's identifier
 * is a launcher command, so choosing it reaches the window procedure as WM_COMMAND with that
 * command.
 */
#include "launcher/launcher_window.h"

namespace {

struct MenuEntry {
    int command;  // 0: separator
    const wchar_t* caption;
};

// The text after a tab is only shown beside the caption; the keys themselves are handled by the
// launcher's shortcut code.
const MenuEntry kFileMenu[] = {
    {CommandBrowseRom, L"&Browse ROM..."},
    {CommandRun, L"&Run\tF7"},
    {CommandPlay, L"&Play\tEscape"},
    {CommandResetRom, L"&Reset ROM"},
    {0, nullptr},
    {CommandSaveSnapshot, L"Save Snapshot\tF2"},
    {CommandLoadSnapshot, L"Load Snapshot\tF3"},
    {CommandCapture, L"Capture Game Window\tF8"},
    {0, nullptr},
    {CommandExit, L"E&xit\tAlt+F4"},
};

const MenuEntry kSettingsMenu[] = {
    {CommandSettings, L"&Settings...\tF4"},
    {CommandControls, L"&Controls...\tF5"},
    {CommandAudioSettings, L"&Audio Settings...\tF6"},
    {0, nullptr},
    {CommandFullScreen, L"Use &Full Screen When Playing"},
    {CommandAutoRun, L"&Auto-Run at Startup"},
    {0, nullptr},
    {CommandAbout, L"&About"},
};

// The array reference gives the loop the table length N, so no count is kept. An entry with
// command 0 becomes a separator, and its caption is ignored.
template <size_t N>
HMENU BuildPopup(const MenuEntry (&entries)[N]) {
    HMENU popup = CreatePopupMenu();
    for (const MenuEntry& entry : entries) {
        if (entry.command == 0)
            AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
        else
            AppendMenuW(popup, MF_STRING, static_cast<UINT_PTR>(entry.command), entry.caption);
    }
    return popup;
}

}  // namespace

HMENU BuildLauncherMenu() {
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopup(kFileMenu)), L"&File");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(BuildPopup(kSettingsMenu)), L"&Settings");
    return bar;
}
