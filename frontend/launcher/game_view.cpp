/*
 * Switches the launcher window between its launcher view and its game view. Entering saves the
 * window's style, extended style and placement, hides the launcher strip and menu, and then either
 * makes the window borderless over its monitor or maximises it; leaving restores the saved values.
 * ToggleGameView ties the view to the pause state, ShowStoppedGame brings a stopped game back to
 * the launcher view, and StopForFrameTimer handles a timer that could not be armed. InGameView and
 * BorderlessGameView are the shared flags that tell which changes need undoing.
 */
#include "launcher/game_view.h"

#include "game/frame_tick.h"
#include "game/live_game.h"
#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "settings/launcher_settings.h"

bool BorderlessGameView = false;

namespace {

// Written only by EnterGameView and read only by ReturnToLauncherView, so restoring is only
// meaningful after an enter.
DWORD SavedLauncherStyle = 0;
DWORD SavedLauncherExStyle = 0;
WINDOWPLACEMENT SavedLauncherPlacement{};

void ReturnToLauncherView(HWND window) {
    // The styles are only restored when the borderless route changed them; SWP_FRAMECHANGED makes
    // the frame be recomputed for the old style.
    if (BorderlessGameView) {
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(SavedLauncherStyle));
        SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(SavedLauncherExStyle));
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
        BorderlessGameView = false;
    }
    // The saved placement brings back the size, position and maximised state the launcher had
    // before.
    SetWindowPlacement(window, &SavedLauncherPlacement);
    // The menu handle is kept in LauncherMenu while detached, so the same menu bar comes back
    // here.
    SetMenu(window, LauncherMenu);
    InGameView = false;
    ShowLauncherControls(true);
    SetWindowTextW(window, L"Launcher");
    LayoutLauncher(window);
    DrawMenuBar(window);
    InvalidateRect(window, nullptr, TRUE);
}

}  // namespace

void EnterGameView(HWND window) {
    // A second enter would overwrite the saved launcher state with game-view values.
    if (InGameView) return;
    SavedLauncherStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
    SavedLauncherExStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
    SavedLauncherPlacement = WINDOWPLACEMENT{};
    // GetWindowPlacement requires length to be set before the call.
    SavedLauncherPlacement.length = sizeof SavedLauncherPlacement;
    GetWindowPlacement(window, &SavedLauncherPlacement);
    InGameView = true;
    ShowLauncherControls(false);
    SetMenu(window, nullptr);
    if (CurrentSettings.FullScreenOnPlay) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
        BorderlessGameView = true;
        // Dropping the overlapped-window bits removes the caption and sizing frame, so the window
        // covers the whole monitor rectangle, e.g. a 1920 by 1080 monitor at the origin gives a
        // window at 0,0 sized 1920 by 1080.
        SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(SavedLauncherStyle & ~static_cast<DWORD>(WS_OVERLAPPEDWINDOW)));
        SetWindowLongW(window, GWL_EXSTYLE, static_cast<LONG>(SavedLauncherExStyle & ~static_cast<DWORD>(WS_EX_WINDOWEDGE)));
        const RECT& area = monitor.rcMonitor;
        SetWindowPos(window, HWND_TOP, area.left, area.top, area.right - area.left, area.bottom - area.top,
                     SWP_FRAMECHANGED | SWP_SHOWWINDOW);
    } else {
        BorderlessGameView = false;
        ShowWindow(window, SW_SHOWMAXIMIZED);
    }
    SetWindowTextW(window, L"Korvex (NES)");
    LayoutLauncher(window);
    InvalidateRect(window, nullptr, TRUE);
    SetFocus(window);
}

void ToggleGameView(HWND window) {
    if (!IsGameRunning() || IsGameTrapped()) return;
    if (IsGamePaused()) {
        // The game is unpaused before the timer is armed; on failure the pause is put back first,
        // so StopForFrameTimer finds a paused game and does not toggle again.
        TogglePause();
        if (!ArmFrameTimer(CurrentLiveGame)) {
            TogglePause();
            StopForFrameTimer(window);
            return;
        }
        SetStatusText(L"Korvex resumed. Press Escape to return to Launcher.");
        UpdateLauncherState();
        EnterGameView(window);
        return;
    }
    TogglePause();
    // Pausing from the launcher view, as from the Play button, needs no view change.
    if (InGameView) ReturnToLauncherView(window);
    SetStatusText(L"Paused. Choose Play or press Escape to continue.");
    UpdateLauncherState();
    SetFocus(PlayPauseButton);
    // The focus change is also reported to accessibility clients.
    NotifyWinEvent(EVENT_OBJECT_FOCUS, PlayPauseButton, OBJID_CLIENT, CHILDID_SELF);
}

void ShowStoppedGame(HWND window, const wchar_t* text) {
    if (!IsGameRunning()) return;
    if (InGameView) ReturnToLauncherView(window);
    SetStatusText(text);
    UpdateLauncherState();
    SetFocus(BrowseRunButton);
    NotifyWinEvent(EVENT_OBJECT_FOCUS, BrowseRunButton, OBJID_CLIENT, CHILDID_SELF);
}

void StopForFrameTimer(HWND window) {
    // Only a running, unpaused game is paused first; otherwise the message box alone is shown.
    if (IsGameRunning() && !IsGamePaused()) ToggleGameView(window);
    MessageBoxW(window, L"The emulation frame timer could not be armed. The game is paused.", L"Play",
                MB_OK | MB_ICONERROR);
}
