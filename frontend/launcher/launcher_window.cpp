/*
 * Creates the launcher's strip of controls from one table, lays them out above the game area, and
 * routes every button, menu item and shortcut key into one command switch. WM_COMMAND carries both
 * the menu's Command values and the strip's Control values. Control values are mapped onto menu
 * commands, so each action is written once. Keys go first to the shortcuts, and then to the game's
 * controller only while a game runs unpaused. WM_CREATE fills the handle globals and WM_DESTROY
 * clears them. The layout reads InGameView to drop the strip while playing.
 */
#include "launcher/launcher_window.h"

#include <algorithm>

#include "game/frame_tick.h"
#include "game/game_requests.h"
#include "game/live_game.h"
#include "launcher/audio_window.h"
#include "launcher/controls_window.h"
#include "launcher/game_view.h"
#include "launcher/globals.h"
#include "launcher/information_window.h"
#include "launcher/rom_discovery.h"
#include "launcher/settings_window.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

namespace {

struct ControlSpec {
    HWND* handle;
    int id;
    const wchar_t* window_class;
    const wchar_t* caption;
    DWORD style;
    DWORD ex_style;
    RECT place;  // x, y, width, height
};

constexpr DWORD kButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP;

// Creation order; the eight buttons and checkboxes keep their places in the
// launcher view.
const ControlSpec kControls[] = {
    {&GamePlaceholder, 0, L"STATIC", L"", WS_CHILD | WS_VISIBLE | WS_DISABLED | SS_BLACKRECT, WS_EX_NOACTIVATE,
     {0, 80, 1, 1}},
    {&BrowseRunButton, ControlBrowseRun, L"BUTTON", L"&Browse", kButton | BS_DEFPUSHBUTTON, 0, {8, 8, 92, 30}},
    {&PlayPauseButton, ControlPlayPause, L"BUTTON", L"&Play", kButton | BS_PUSHBUTTON, 0, {106, 8, 72, 30}},
    {&ResetButton, ControlReset, L"BUTTON", L"&Reset", kButton | BS_PUSHBUTTON, 0, {184, 8, 66, 30}},
    {&AudioButton, ControlAudio, L"BUTTON", L"&Audio", kButton | BS_PUSHBUTTON, 0, {256, 8, 66, 30}},
    {&SettingsButton, ControlSettings, L"BUTTON", L"&Settings", kButton | BS_PUSHBUTTON, 0, {328, 8, 82, 30}},
    {&ControlsButton, ControlControls, L"BUTTON", L"&Controls", kButton | BS_PUSHBUTTON, 0, {416, 8, 76, 30}},
    {&FullScreenCheckbox, ControlFullScreen, L"BUTTON", L"&Full screen", kButton | BS_AUTOCHECKBOX, 0,
     {498, 10, 112, 26}},
    {&AutoRunCheckbox, ControlAutoRun, L"BUTTON", L"Auto-&Run", kButton | BS_AUTOCHECKBOX, 0, {616, 10, 100, 26}},
    {&StatusLine, 0, L"STATIC", L"Place Korvex (USA).nes in the portable Rom folder.",
     WS_CHILD | WS_VISIBLE | SS_NOPREFIX, 0, {12, 48, 800, 24}},
};

// Controls are created in table order, which is also the order Tab moves through them. A failed
// creation leaves a null handle, which the later loops and UpdateLauncherState skip.
void CreateLauncherControls(HWND window) {
    for (const ControlSpec& spec : kControls)
        *spec.handle = CreateWindowExW(spec.ex_style, spec.window_class, spec.caption, spec.style, spec.place.left,
                                       spec.place.top, spec.place.right, spec.place.bottom, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(spec.id)), AppInstance, nullptr);
    // The black placeholder shows no text, so it alone gets no font.
    HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
    for (const ControlSpec& spec : kControls)
        if (spec.handle != &GamePlaceholder && *spec.handle)
            SendMessageW(*spec.handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

// The controls go with the window; later calls must not reach stale handles.
void ForgetLauncherControls() {
    for (const ControlSpec& spec : kControls) *spec.handle = nullptr;
    LauncherWindow = nullptr;
}

bool CheckboxOn(HWND checkbox) {
    return SendMessageW(checkbox, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void FlipCheckbox(HWND checkbox) {
    // A menu item does not click the check box, so the box is toggled here by hand. The matching
    // control case then reads the new state from it.
    SendMessageW(checkbox, BM_SETCHECK, CheckboxOn(checkbox) ? BST_UNCHECKED : BST_CHECKED, 0);
}

void FailureBox(HWND window, const wchar_t* text, const wchar_t* title, UINT icon) {
    MessageBoxW(window, text, title, MB_OK | icon);
}

// Returns true for a command the launcher handles, so the window procedure returns 0. False lets
// DefWindowProcW handle the WM_COMMAND.
bool RunCommand(HWND window, int command) {
    switch (command) {
    case ControlBrowseRun:
        // The shared button acts as Browse until a ROM is selected, then as Run.
        return RunCommand(window, SelectedRomPath.empty() ? CommandBrowseRom : CommandRun);
    case ControlPlayPause:
    case ControlReset:
    case ControlAudio:
    case ControlSettings:
    case ControlControls:
        // Relies on the five buttons and their menu commands lying in the same order. For example,
        // ControlReset 202 − 201 + 102 = 103, which is CommandResetRom, and ControlControls 205
        // maps to 106, CommandControls. Reordering either group breaks this.
        return RunCommand(window, command - ControlPlayPause + CommandPlay);
    case CommandBrowseRom:
        if (BrowseForRom(window)) {
            // A newly selected ROM ends the game of the previous one, so the running game matches
            // the selection.
            if (IsGameRunning()) StopLiveGame();
            UpdateLauncherState();
        }
        return true;
    case CommandRun:
        if (IsGameTrapped()) {
            // A game a failed frame stopped is started afresh.
            StopLiveGame();
            // On success RunSelectedRom has already refreshed the state. On failure the refresh
            // shows the stopped game.
            if (!RunSelectedRom(window)) UpdateLauncherState();
        } else if (!IsGameRunning()) {
            // A game that runs and is not trapped makes Run do nothing.
            RunSelectedRom(window);
        }
        return true;
    case CommandPlay:
        ToggleGameView(window);
        return true;
    case CommandResetRom:
        // Reset means stopping and starting the selected ROM anew. With no game running it does
        // nothing.
        if (IsGameRunning()) {
            StopLiveGame();
            if (RunSelectedRom(window))
                SetStatusText(L"Korvex reset from frame 0.");
            else
                UpdateLauncherState();
        }
        return true;
    case CommandAudioSettings:
        OpenAudioWindow(window);
        return true;
    case CommandSettings:
        OpenSettingsWindow(window);
        return true;
    case CommandControls:
        OpenBindingsWindow(window);
        return true;
    case CommandFullScreen:
        // The menu item and the check box share one setting. The box is flipped first so that the
        // ControlFullScreen case, which reads the box, sees the new value. Auto-Run below works
        // the same way.
        FlipCheckbox(FullScreenCheckbox);
        return RunCommand(window, ControlFullScreen);
    case ControlFullScreen:
        CurrentSettings.FullScreenOnPlay = CheckboxOn(FullScreenCheckbox) ? 1 : 0;
        // A failed save still keeps the new value in CurrentSettings for this session, and the
        // failure is shown in the status line.
        if (!SaveSettings()) SetStatusText(SettingsNotSavedText().c_str());
        UpdateLauncherState();
        return true;
    case CommandAutoRun:
        FlipCheckbox(AutoRunCheckbox);
        return RunCommand(window, ControlAutoRun);
    case ControlAutoRun:
        AutoRunOnLoad = CheckboxOn(AutoRunCheckbox);
        if (!SaveSettings()) {
            UpdateLauncherState();
            SetStatusText(SettingsNotSavedText().c_str());
            return true;
        }
        UpdateLauncherState();
        SetStatusText(AutoRunOnLoad ? L"Auto-Run enabled for the next launch." : L"Auto-Run disabled.");
        return true;
    case CommandSaveSnapshot:
        if (!RequestQuickSave()) FailureBox(window, L"The snapshot could not be saved.", L"Save Snapshot", MB_ICONERROR);
        return true;
    case CommandLoadSnapshot: {
        // Taken before the request, so the branch below follows the state the load started from.
        const bool trapped = IsGameTrapped();
        if (!RequestQuickLoad()) {
            FailureBox(window, L"No compatible snapshot was found.", L"Load Snapshot", MB_ICONINFORMATION);
        } else if (trapped) {
            // The stopped game goes on from the loaded state once resumed.
            UpdateLauncherState();
            SetStatusText(L"Paused. Choose Play or press Escape to continue.");
        }
        return true;
    }
    case CommandCapture:
        if (!RequestScreenshot())
            FailureBox(window, L"The game-window screenshot could not be saved.", L"Capture Game Window",
                       MB_ICONERROR);
        return true;
    case CommandAbout:
        // The last two arguments are the outer width and height, 520 by 320.
        ShowInformationWindow(window, L"About Korvex", AboutText, 520, 320);
        return true;
    case CommandExit:
        // Destroying the window raises WM_DESTROY, which clears the handle globals and ends the
        // message loop.
        DestroyWindow(window);
        return true;
    }
    return false;
}

void SendCommand(HWND window, int command) {
    // Shortcuts are sent as WM_COMMAND, like menu items, so they go through the same RunCommand
    // switch. The command sits in the low word, and lParam 0 marks the message as not coming from
    // a control.
    SendMessageW(window, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

// The shortcut keys; false for the keys that are not shortcuts.
bool RunShortcut(HWND window, WPARAM key, LPARAM flags) {
    switch (key) {
    case VK_ESCAPE:
        if (!(flags & (1 << 30))) ToggleGameView(window);  // bit 30: an auto-repeat
        return true;
    case VK_F1:
        // F1, F4, F5 and F6 leave the game view first and then open their window.
        if (InGameView) ToggleGameView(window);
        ShowWelcome(window);
        return true;
    case VK_F2:
        SendCommand(window, CommandSaveSnapshot);
        return true;
    case VK_F3:
        SendCommand(window, CommandLoadSnapshot);
        return true;
    case VK_F4:
        if (InGameView) ToggleGameView(window);
        OpenSettingsWindow(window);
        return true;
    case VK_F5:
        if (InGameView) ToggleGameView(window);
        OpenBindingsWindow(window);
        return true;
    case VK_F6:
        if (InGameView) ToggleGameView(window);
        OpenAudioWindow(window);
        return true;
    case VK_F7:
        // Uses the same rule as the Run menu item, so F7 does nothing while a game runs normally.
        if (!IsGameRunning() || IsGameTrapped()) SendCommand(window, CommandRun);
        return true;
    case VK_F8:
        SendCommand(window, CommandCapture);
        return true;
    }
    return false;
}

bool GameTakesKeys() {
    // While the game is paused or stopped, keys that are not shortcuts go on to DefWindowProcW.
    return IsGameRunning() && !IsGamePaused();
}

}  // namespace

// Sizes below 1 are raised to 1, so MoveWindow never gets a zero or negative size. An example is a
// minimised window whose client area is 0 by 0.
void LayoutLauncher(HWND window) {
    RECT client{};
    GetClientRect(window, &client);
    const int width = client.right - client.left < 1 ? 1 : client.right - client.left;
    const int height = client.bottom - client.top < 1 ? 1 : client.bottom - client.top;
    // In the game view the strip is left unplaced and the game area starts at the top of the
    // client area.
    const int top = InGameView ? 0 : kLauncherStripHeight;
    if (!InGameView) {
        for (const ControlSpec& spec : kControls) {
            if (spec.handle == &GamePlaceholder || spec.handle == &StatusLine || !*spec.handle) continue;
            // Buttons and check boxes return to their fixed places in the table.
            MoveWindow(*spec.handle, spec.place.left, spec.place.top, spec.place.right, spec.place.bottom, TRUE);
        }
        // Only the status line stretches, keeping 12 pixels at each side. For example, a client
        // width of 1000 gives it a width of 976.
        if (StatusLine) MoveWindow(StatusLine, 12, 48, width - 24 < 1 ? 1 : width - 24, 24, TRUE);
    }
    // Example: a client height of 740 with the strip's 80 leaves 660 for the game area.
    const int below = height - top < 1 ? 1 : height - top;
    if (GamePlaceholder) MoveWindow(GamePlaceholder, 0, top, width, below, TRUE);
    // The live game's window gets the same rectangle as the placeholder, which UpdateLauncherState
    // hides while a game runs.
    MoveLiveWindow(0, top, width, below);
}

LRESULT CALLBACK LauncherWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_CREATE:
        // Set before the controls are created, so that UpdateLauncherState's DrawMenuBar has this
        // window to draw.
        LauncherWindow = window;
        CreateLauncherControls(window);
        UpdateLauncherState();
        return 0;
    case WM_DESTROY:
        ForgetLauncherControls();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        LayoutLauncher(window);
        return 0;
    case WM_KILLFOCUS:
        // Keys released while another window has the keyboard send no
        // key-up here: none stays held.
        ReleaseGameKeys();
        // The pause-on-focus-loss setting acts only while the game view is shown and the game
        // takes keys. It then toggles the game view, as Escape does.
        if (CurrentSettings.PauseOnFocusLoss && InGameView && GameTakesKeys()) ToggleGameView(window);
        return 0;
    case WM_ACTIVATE:
        // Deactivation releases the keys for the same reason as focus loss. The break lets
        // DefWindowProcW do its usual activation work.
        if (LOWORD(wparam) == WA_INACTIVE) ReleaseGameKeys();
        break;
    case WM_ACTIVATEAPP:
        if (!wparam) ReleaseGameKeys();
        break;
    case WM_CLOSE:
        StopLiveGame();
        DestroyWindow(window);
        return 0;
    case WM_GETMINMAXINFO: {
        auto* info = reinterpret_cast<MINMAXINFO*>(lparam);
        // Stops the user from dragging the window smaller than 900 by 580 outer pixels.
        info->ptMinTrackSize.x = kLauncherLeastSize.cx;
        info->ptMinTrackSize.y = kLauncherLeastSize.cy;
        return 0;
    }
    case WM_KEYDOWN:
        // Shortcuts come first, so Escape and the F keys never reach the controller.
        if (RunShortcut(window, wparam, lparam)) return 0;
        if (GameTakesKeys()) {
            ApplyKeyToController(WM_KEYDOWN, wparam);
            return 0;
        }
        break;
    case WM_KEYUP:
        if (GameTakesKeys()) {
            ApplyKeyToController(WM_KEYUP, wparam);
            return 0;
        }
        break;
    case WM_COMMAND:
        // LOWORD drops the notification code in the high word, so a button click and a menu choice
        // are matched on their identifier alone.
        if (RunCommand(window, LOWORD(wparam))) return 0;
        break;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

RECT LauncherFirstPlace(const RECT& work_area) {
    const LONG area_width = work_area.right - work_area.left, area_height = work_area.bottom - work_area.top;
    // Example: a 1366 by 728 work area gives width min(1024, 1366) = 1024 and height max(580,
    // min(820, 728)) = 728. Then x = left + 171 and y = top + 0.
    const LONG width = std::max(kLauncherLeastSize.cx, std::min(kLauncherSize.cx, area_width));
    const LONG height = std::max(kLauncherLeastSize.cy, std::min(kLauncherSize.cy, area_height));
    // A work area smaller than the least size shows the top-left corner.
    const LONG x = work_area.left + std::max(LONG(0), (area_width - width) / 2);
    const LONG y = work_area.top + std::max(LONG(0), (area_height - height) / 2);
    return {x, y, x + width, y + height};
}
