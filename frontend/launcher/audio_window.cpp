/*
 * Builds and runs the audio settings tool window: a checkbox for output, a volume list from 0 to
 * 100 percent and a list of six latencies, whose handles are kept in globals from creation until
 * OK. Creation fills the controls from CurrentSettings; OK reads them back, stores them, saves the
 * settings and pushes the volume into the running game through ApplyLiveVolume before destroying
 * the window. The shared tool-window message handler calls these two functions. The window itself
 * is kept in AudioWindow, so a second open request only raises it.
 */
#include "launcher/audio_window.h"

#include <cstdio>

#include "game/live_game.h"
#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "launcher/tool_window_parts.h"
#include "media/audio_output.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

HWND AudioEnableCheck = nullptr;
HWND AudioVolumeList = nullptr;
HWND AudioLatencyList = nullptr;

// Index i of the latency list stands for LatencyChoices[i]; the strings added at creation must
// keep this order and count (kLatencyEntries).
const int32_t LatencyChoices[6] = {20, 40, 60, 80, 120, 250};

namespace {

constexpr wchar_t kClassName[] = L"KVXModernAudio";
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
// 101 entries, so an entry's index equals its percent: entry 0 reads "0%", entry 100 reads "100%".
constexpr unsigned kVolumeEntries = 101;
constexpr unsigned kLatencyEntries = 6;

void AddEntry(HWND list, const wchar_t* text) {
    SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

LRESULT OnCreate(HWND window) {
    // Reset first, so handles from an earlier instance of the window do not carry into this one.
    AudioEnableCheck = AudioVolumeList = AudioLatencyList = nullptr;
    CreateToolControl(window, L"STATIC", L"Audio output", kShown, 18, 14, 260, 22, 0);
    AudioEnableCheck = CreateToolControl(window, L"BUTTON", L"Enable &audio output",
                                         kShown | WS_TABSTOP | BS_AUTOCHECKBOX, 18, 42, 260, 28, 0);
    CreateToolControl(window, L"STATIC", L"&Volume (0-100):", kShown, 18, 88, 126, 22, 0);
    AudioVolumeList = CreateToolControl(window, L"COMBOBOX", L"",
                                        kShown | WS_VSCROLL | WS_TABSTOP | CBS_DROPDOWNLIST, 150, 84, 96, 280, 0);
    for (unsigned i = 0; i < kVolumeEntries; ++i) {
        // Eight wide characters hold the longest entry, "100%", and its terminator with room to
        // spare.
        wchar_t entry[8] = {};
        std::swprintf(entry, 8, L"%d%%", int(i));
        AddEntry(AudioVolumeList, entry);
    }
    CreateToolControl(window, L"STATIC", L"&Latency:", kShown, 18, 128, 86, 22, 0);
    AudioLatencyList = CreateToolControl(window, L"COMBOBOX", L"", kShown | WS_TABSTOP | CBS_DROPDOWNLIST, 110, 124,
                                         120, 190, 0);
    for (const wchar_t* entry : {L"20 ms", L"40 ms", L"60 ms", L"80 ms", L"120 ms", L"250 ms"})
        AddEntry(AudioLatencyList, entry);
    CreateToolText(window, L"Volume applies immediately. Output and latency apply when gameplay is next started.", 18,
                   170, 430, 24);
    CreateToolControl(window, L"BUTTON", L"OK", kShown | WS_TABSTOP | BS_DEFPUSHBUTTON, 226, 210, 105, 32, IDOK);
    CreateToolControl(window, L"BUTTON", L"Cancel", kShown | WS_TABSTOP, 349, 210, 105, 32, IDCANCEL);

    SendMessageW(AudioEnableCheck, BM_SETCHECK, CurrentSettings.AudioEnabled ? 1 : 0, 0);
    // The stored percent is used as the index directly, e.g. 75 selects "75%".
    SendMessageW(AudioVolumeList, CB_SETCURSEL, WPARAM(CurrentSettings.VolumePercent), 0);
    // A stored latency that matches no choice falls back to index 0, e.g. 100 ms finds no match
    // and shows "20 ms".
    unsigned latency = 0;
    for (unsigned i = 0; i < kLatencyEntries; ++i) {
        if (LatencyChoices[i] == CurrentSettings.LatencyMs) {
            latency = i;
            break;
        }
    }
    SendMessageW(AudioLatencyList, CB_SETCURSEL, latency, 0);
    SetFocus(AudioEnableCheck);
    return 0;
}

void OnOk(HWND window) {
    // Only a checked box stores 1; any other state stores 0.
    CurrentSettings.AudioEnabled = SendMessageW(AudioEnableCheck, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    const unsigned volume = SelectedEntry(AudioVolumeList);
    const unsigned latency = SelectedEntry(AudioLatencyList);
    // A selection outside either list leaves that stored value unchanged.
    if (volume < kVolumeEntries) CurrentSettings.VolumePercent = int32_t(volume);
    if (latency < kLatencyEntries) CurrentSettings.LatencyMs = LatencyChoices[latency];
    const bool saved = SaveSettings();
    // The volume is applied even when saving fails, so the running game reflects the choice either
    // way.
    ApplyLiveVolume(CurrentSettings.VolumePercent);
    if (saved)
        SetStatusText(L"Audio settings saved. Volume was applied immediately; output and latency apply when gameplay "
                      L"is next started.");
    else
        SetStatusText(SettingsNotSavedText().c_str());
    DestroyWindow(window);
}

}  // namespace

void OpenAudioWindow(HWND owner) {
    // Only one audio window exists at a time; a second request shows and raises the open one.
    if (AudioWindow) {
        ShowWindow(AudioWindow, SW_SHOW);
        SetForegroundWindow(AudioWindow);
        return;
    }
    RegisterToolWindowClass(kClassName, AudioWindowProc);
    AudioWindow = CreateToolWindow(owner, kClassName, L"Korvex Audio Settings", 490, 300);
}

void ApplyLiveVolume(int volume_percent) {
    // Clamped before the check for a running game, e.g. 130 becomes 100 and -5 becomes 0.
    const int volume = volume_percent < 0 ? 0 : volume_percent > 100 ? 100 : volume_percent;
    if (!CurrentLiveGame) return;
    CurrentLiveGame->settings.VolumePercent = volume;
    // A game started without sound has no stream; its gain stays as it is.
    SetAudioVolume(&CurrentLiveGame->audio, volume);
}

LRESULT CALLBACK AudioWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // AudioWindow is passed along with the create and OK handlers; the shared handler does the
    // rest of the message work.
    return ToolWindowMessage(window, message, wparam, lparam, AudioWindow, OnCreate, OnOk);
}
