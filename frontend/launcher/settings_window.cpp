/*
 * Builds the settings tool window and moves five settings between CurrentSettings and its
 * controls. OnCreate clears the control handles, creates the controls, fills the scale list and
 * copies the current values in. OnOk copies the values back, saves them, refreshes the launcher
 * and destroys the window. Both are handed to the shared ToolWindowMessage together with
 * SettingsWindow.
 */
#include "launcher/settings_window.h"

#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "launcher/tool_window_parts.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

HWND SettingsFullScreenCheck = nullptr;
HWND SettingsAspectCheck = nullptr;
HWND SettingsVSyncCheck = nullptr;
HWND SettingsScaleList = nullptr;
HWND SettingsPauseCheck = nullptr;

// Entry n of the scale list stores ScaleChoices[n], so this order must match the five strings
// added in OnCreate.
const int32_t ScaleChoices[5] = {0, 1, 2, 3, 4};

namespace {

constexpr wchar_t kClassName[] = L"KVXModernSettings";
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr DWORD kCheck = kShown | BS_AUTOCHECKBOX | WS_TABSTOP;
// Must equal the length of ScaleChoices and the number of list strings.
constexpr unsigned kScaleCount = 5;

void SetChecked(HWND check, int32_t value) { SendMessageW(check, BM_SETCHECK, value ? BST_CHECKED : BST_UNCHECKED, 0); }

// Returns 0 or 1, the form in which the settings fields hold their flags.
int32_t IsChecked(HWND check) { return SendMessageW(check, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0; }

LRESULT OnCreate(HWND window) {
    // Cleared first so that no handle from an earlier, destroyed window is left if a creation
    // below fails.
    SettingsFullScreenCheck = SettingsAspectCheck = SettingsVSyncCheck = SettingsScaleList = SettingsPauseCheck =
        nullptr;
    CreateToolControl(window, L"STATIC", L"Video", kShown, 18, 14, 200, 22, 0);
    SettingsFullScreenCheck =
        CreateToolControl(window, L"BUTTON", L"Start gameplay in &full screen", kCheck, 18, 40, 320, 28, 0);
    SettingsAspectCheck =
        CreateToolControl(window, L"BUTTON", L"Correct NES pixel &aspect ratio", kCheck, 18, 70, 320, 28, 0);
    SettingsVSyncCheck =
        CreateToolControl(window, L"BUTTON", L"Use &vertical synchronization", kCheck, 18, 100, 320, 28, 0);
    CreateToolControl(window, L"STATIC", L"&Scale:", kShown, 362, 44, 70, 22, 0);
    // For a drop-down list the height of 180 covers the opened list, not the closed box.
    // CBS_DROPDOWNLIST allows only listed entries to be chosen.
    SettingsScaleList = CreateToolControl(window, L"COMBOBOX", L"", kShown | CBS_DROPDOWNLIST | WS_TABSTOP, 430, 40,
                                          150, 180, 0);
    SettingsPauseCheck =
        CreateToolControl(window, L"BUTTON", L"&Pause when the game loses focus", kCheck, 18, 146, 390, 28, 0);
    CreateToolControl(window, L"STATIC", L"Changes apply the next time gameplay starts.", kShown, 18, 186, 562, 24, 0);
    CreateToolControl(window, L"BUTTON", L"OK", kShown | BS_DEFPUSHBUTTON | WS_TABSTOP, 352, 226, 105, 32, IDOK);
    CreateToolControl(window, L"BUTTON", L"Cancel", kShown | WS_TABSTOP, 475, 226, 105, 32, IDCANCEL);

    for (const wchar_t* entry : {L"Fit window", L"1x", L"2x", L"3x", L"4x"})
        SendMessageW(SettingsScaleList, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));

    SetChecked(SettingsFullScreenCheck, CurrentSettings.FullScreenOnPlay);
    SetChecked(SettingsAspectCheck, CurrentSettings.CorrectAspect);
    SetChecked(SettingsVSyncCheck, CurrentSettings.VSync);
    SetChecked(SettingsPauseCheck, CurrentSettings.PauseOnFocusLoss);

    // A stored IntegerScale that is not in ScaleChoices selects entry 0. Example: 7 finds no
    // match, so Fit window is shown, and OK then writes 0 unless the user changes it.
    unsigned scale = 0;
    for (unsigned n = 0; n < kScaleCount; ++n) {
        if (ScaleChoices[n] == CurrentSettings.IntegerScale) {
            scale = n;
            break;
        }
    }
    SendMessageW(SettingsScaleList, CB_SETCURSEL, scale, 0);
    SetFocus(SettingsFullScreenCheck);
    return 0;
}

void OnOk(HWND window) {
    CurrentSettings.FullScreenOnPlay = IsChecked(SettingsFullScreenCheck);
    CurrentSettings.CorrectAspect = IsChecked(SettingsAspectCheck);
    CurrentSettings.VSync = IsChecked(SettingsVSyncCheck);
    CurrentSettings.PauseOnFocusLoss = IsChecked(SettingsPauseCheck);
    // Only an index below 5 is used, so any other result leaves IntegerScale as it was.
    const unsigned scale = SelectedEntry(SettingsScaleList);
    if (scale < kScaleCount) CurrentSettings.IntegerScale = ScaleChoices[scale];
    // The new values stay in CurrentSettings even when the save fails. The status line says which
    // of the two happened.
    const bool saved = SaveSettings();
    UpdateLauncherState();
    SetStatusText(saved ? L"Settings saved. They apply when gameplay next starts." : SettingsNotSavedText().c_str());
    DestroyWindow(window);
}

}  // namespace

void OpenSettingsWindow(HWND owner) {
    // Only one settings window is kept open. A second request shows and raises that window instead
    // of opening another.
    if (SettingsWindow) {
        ShowWindow(SettingsWindow, SW_SHOW);
        SetForegroundWindow(SettingsWindow);
        return;
    }
    RegisterToolWindowClass(kClassName, SettingsWindowProc);
    SettingsWindow = CreateToolWindow(owner, kClassName, L"Korvex Settings", 620, 320);
}

LRESULT CALLBACK SettingsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return ToolWindowMessage(window, message, wparam, lparam, SettingsWindow, OnCreate, OnOk);
}
