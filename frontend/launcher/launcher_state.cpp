/*
 * Keeps the launcher's buttons, check boxes, game placeholder and menu items in step with the
 * game's state and the settings, and starts the selected ROM. UpdateLauncherState reads the
 * running, paused and trapped flags, the selected path and the settings afresh on each call, so
 * callers run it after any of them change. RunSelectedRom hands over the settings, starts the
 * game, lays out the window, refreshes the state and then enters the game view.
 */
#include <windows.h>

#include "game/live_game.h"
#include "launcher/game_view.h"
#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "settings/launcher_settings.h"

namespace {

// Holds the addresses of the handle globals, not their values, so the loop sees handles created or
// cleared after this table was set up. Null handles are skipped.
HWND* const kStripControls[] = {&BrowseRunButton, &PlayPauseButton,    &ResetButton,     &AudioButton, &SettingsButton,
                                &ControlsButton,  &FullScreenCheckbox, &AutoRunCheckbox, &StatusLine};

void SetMenuItemEnabled(int command, bool enabled) {
    EnableMenuItem(LauncherMenu, static_cast<UINT>(command), MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void SetMenuItemChecked(int command, bool checked) {
    CheckMenuItem(LauncherMenu, static_cast<UINT>(command), MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

void SetCheckbox(HWND checkbox, bool on) {
    if (checkbox) SendMessageW(checkbox, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace

void SetStatusText(const wchar_t* text) {
    if (!StatusLine) return;
    SetWindowTextW(StatusLine, text);
    // Lets accessibility clients such as screen readers know that the text changed.
    NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, StatusLine, OBJID_CLIENT, CHILDID_SELF);
}

void ShowLauncherControls(bool show) {
    for (HWND* control : kStripControls)
        if (*control) ShowWindow(*control, show ? SW_SHOW : SW_HIDE);
}

void UpdateLauncherState() {
    const bool running = IsGameRunning();
    const bool paused = IsGamePaused();
    // A game a failed frame stopped only starts afresh, or goes on from a
    // snapshot: Browse and Run as without a game, no Play.
    const bool trapped = IsGameTrapped();
    // An empty path means no file has passed the ROM check yet, and the Browse/Run button then
    // reads Browse.
    const bool selected = !SelectedRomPath.empty();
    const bool full_screen = CurrentSettings.FullScreenOnPlay != 0;

    if (BrowseRunButton) {
        // Example: a trapped game still counts as running, yet Browse is enabled here and Play is
        // disabled below, as if no game ran.
        EnableWindow(BrowseRunButton, !running || trapped);
        SetWindowTextW(BrowseRunButton, selected ? L"&Run" : L"&Browse");
    }
    if (PlayPauseButton) {
        EnableWindow(PlayPauseButton, running && !trapped);
        SetWindowTextW(PlayPauseButton, running && !paused ? L"&Pause" : L"&Play");
    }
    if (ResetButton) EnableWindow(ResetButton, running);
    SetCheckbox(FullScreenCheckbox, full_screen);
    SetCheckbox(AutoRunCheckbox, AutoRunOnLoad);
    if (GamePlaceholder) ShowWindow(GamePlaceholder, running ? SW_HIDE : SW_SHOW);

    SetMenuItemEnabled(CommandBrowseRom, !running || trapped);
    SetMenuItemEnabled(CommandRun, (!running || trapped) && selected);
    SetMenuItemEnabled(CommandPlay, running && !trapped);
    for (int command : {CommandResetRom, CommandSaveSnapshot, CommandLoadSnapshot, CommandCapture})
        SetMenuItemEnabled(command, running);
    SetMenuItemChecked(CommandFullScreen, full_screen);
    SetMenuItemChecked(CommandAutoRun, AutoRunOnLoad);
    // Redraws the menu bar so the new grey and check states show at once.
    DrawMenuBar(LauncherWindow);
}

bool RunSelectedRom(HWND window) {
    if (SelectedRomPath.empty()) {
        MessageBoxW(window, L"Place Korvex (USA).nes in the Rom folder or select Browse ROM.", L"Korvex ROM",
                    MB_OK | MB_ICONINFORMATION);
        return false;
    }
    wchar_t message[512] = {};
    // The current settings are handed over before the start, so changes made since the last start
    // are used.
    ApplySettingsSnapshot(&CurrentSettings);
    // The 512 matches the buffer. If the start fails and writes no reason, the first character
    // stays zero and a generic text is shown instead.
    if (!StartLiveGame(window, SelectedRomPath.c_str(), message, 512)) {
        MessageBoxW(window, message[0] ? message : L"The Korvex static core could not start.", L"Play",
                    MB_OK | MB_ICONERROR);
        return false;
    }
    // The live game's window now exists, so the layout can place it before the game view is
    // entered.
    LayoutLauncher(window);
    UpdateLauncherState();
    SetStatusText(L"Korvex is running at native NTSC timing. Press Escape to return to Launcher.");
    EnterGameView(window);
    return true;
}
