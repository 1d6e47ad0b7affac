/*
 * Builds and runs the Controls tool window, which edits the input source, the gamepad deadzone and
 * the eight keyboard keys. Creation copies the stored keys into the global working copy, and every
 * edit lands there; only OK writes the copy back into CurrentSettings and saves. Clicking an
 * action button starts a capture by setting CaptureIndex and giving the window the focus. The
 * window procedure then routes each key-down to OnCaptureKey until a key is bound or Escape
 * cancels. Button captions are rebuilt from the working keys through SetBindingCaption and
 * KeyDisplayName.
 */
#include "launcher/controls_window.h"

#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "launcher/tool_window_parts.h"
#include "settings/settings_file.h"

BindingsWorkingState BindingsWorkingCopy{};

// The order fixes the action index shared by WorkingKeys, ActionButtons and
// CurrentSettings.KeyboardKeys.
const wchar_t* const ControllerActionNames[ControllerActionCount] = {L"Up", L"Down", L"Left",  L"Right",
                                                                     L"B",  L"A",    L"Start", L"Select"};

// DeadzoneEntry must map stored percentages onto these same four values in this order.
const int32_t DeadzoneChoices[4] = {20, 35, 50, 65};

namespace {

constexpr wchar_t kClassName[] = L"KVXModernBindings";
constexpr DWORD kShown = WS_CHILD | WS_VISIBLE;
constexpr int kSourceListId = 4900;
constexpr int kDeadzoneListId = 4901;
// Each action button gets kFirstActionId plus its action index, which the window procedure turns
// back into an action.
constexpr int kFirstActionId = 5000;
constexpr unsigned kSourceCount = 3;
constexpr unsigned kDeadzoneCount = 4;
constexpr wchar_t kAwaitingKey[] = L"Press a key...";

// F1 to F8 are the launcher's shortcut keys, so none of them may be bound to an action.
bool IsReservedKey(WPARAM key) { return key >= VK_F1 && key <= VK_F8; }

// The deadzone entry for a stored percentage (any value, compared signed).
unsigned DeadzoneEntry(int32_t percent) {
    // Rounds up to the next choice: 20 or less gives entry 0 (20%), 21 to 35 gives 35%, e.g. 40
    // gives 50%, and anything above 50 gives 65%.
    if (percent <= 20) return 0;
    if (percent <= 35) return 1;
    if (percent <= 50) return 2;
    return 3;
}

void AddEntries(HWND list, std::initializer_list<const wchar_t*> entries) {
    for (const wchar_t* entry : entries) SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
}

LRESULT OnCreate(HWND window) {
    BindingsWorkingState& state = BindingsWorkingCopy;
    // Clears everything from an earlier opening, including a capture that was still running when
    // that window closed.
    state = BindingsWorkingState{};
    for (int i = 0; i < ControllerActionCount; ++i) state.WorkingKeys[i] = uint32_t(CurrentSettings.KeyboardKeys[i]);
    // -1 means no capture is running.
    state.CaptureIndex = -1;

    CreateToolControl(window, L"STATIC", L"Input source:", kShown, 18, 14, 90, 22, 0);
    state.SourceList = CreateToolControl(window, L"COMBOBOX", L"", kShown | CBS_DROPDOWNLIST | WS_TABSTOP, 110, 10,
                                         205, 120, kSourceListId);
    AddEntries(state.SourceList, {L"Keyboard", L"Gamepad", L"Keyboard + gamepad"});
    // The stored source is used as the index directly: 0 keyboard, 1 gamepad, 2 both, matching the
    // entry order.
    SendMessageW(state.SourceList, CB_SETCURSEL, WPARAM(CurrentSettings.InputSource), 0);

    CreateToolControl(window, L"STATIC", L"Deadzone:", kShown, 338, 14, 80, 22, 0);
    state.DeadzoneList = CreateToolControl(window, L"COMBOBOX", L"", kShown | CBS_DROPDOWNLIST | WS_TABSTOP, 426, 10,
                                           110, 120, kDeadzoneListId);
    AddEntries(state.DeadzoneList, {L"20%", L"35%", L"50%", L"65%"});
    SendMessageW(state.DeadzoneList, CB_SETCURSEL, DeadzoneEntry(CurrentSettings.GamepadDeadzonePercent), 0);

    CreateToolControl(window, L"STATIC",
                      L"Gamepad: D-pad or left stick; west = B; south = A; Start = Start; Back = Select. "
                      L"Hot-plugging is supported.",
                      kShown, 18, 48, 518, 42, 0);
    CreateToolControl(window, L"STATIC", L"Keyboard controls", kShown, 18, 96, 340, 24, 0);
    for (uint32_t i = 0; i < ControllerActionCount; ++i) {
        state.ActionButtons[i] = CreateToolControl(window, L"BUTTON", L"", kShown | WS_TABSTOP, 18, 126 + 38 * int(i),
                                                   518, 30, kFirstActionId + int(i));
        // Captions come from the working keys, which equal the stored keys at this point.
        SetBindingCaption(&state, i);
    }
    CreateToolControl(window, L"STATIC",
                      L"Select a keyboard control, then press its new key. Escape cancels capture. Duplicate keys "
                      L"are swapped; Launcher shortcuts are reserved.",
                      kShown, 18, 438, 518, 42, 0);
    CreateToolControl(window, L"BUTTON", L"OK", kShown | BS_DEFPUSHBUTTON | WS_TABSTOP, 308, 492, 105, 32, IDOK);
    CreateToolControl(window, L"BUTTON", L"Cancel", kShown | WS_TABSTOP, 431, 492, 105, 32, IDCANCEL);
    SetFocus(state.ActionButtons[0]);
    return 0;
}

void StartCapture(HWND window, uint32_t index) {
    BindingsWorkingState& state = BindingsWorkingCopy;
    // Starting a capture on another action while one is running gives the earlier button its
    // caption back, because its key did not change.
    if (state.CaptureIndex >= 0 && uint32_t(state.CaptureIndex) != index)
        SetBindingCaption(&state, uint32_t(state.CaptureIndex));
    state.CaptureIndex = int32_t(index);
    SetWindowTextW(state.ActionButtons[index], kAwaitingKey);
    // The next key press is addressed to the window itself.
    SetFocus(window);
}

void OnCaptureKey(HWND window, WPARAM key) {
    BindingsWorkingState& state = BindingsWorkingCopy;
    // Only reached while CaptureIndex is 0 or more, so the cast gives a valid action.
    const uint32_t index = uint32_t(state.CaptureIndex);
    // Escape cancels: the caption shows the unchanged key again and the capture ends, so Escape
    // itself can never be bound.
    if (key == VK_ESCAPE) {
        SetBindingCaption(&state, index);
        state.CaptureIndex = -1;
        return;
    }
    if (IsReservedKey(key)) {
        MessageBoxW(window, L"F1 through F8 are reserved for Launcher shortcuts. Choose another controller key.",
                    L"Reserved shortcut key", MB_OK | MB_ICONINFORMATION);
        // The capture stays open after the refusal, so the next key press still goes to the same
        // action.
        SetWindowTextW(state.ActionButtons[index], kAwaitingKey);
        return;
    }
    // Only codes that settings.ini takes back are bound; the keyboard sends
    // nothing else, but a posted key-down can.
    if (key == 0 || key > 255) return;
    // A key another action holds is swapped: that action takes this one's key.
    const uint32_t previous = state.WorkingKeys[index];
    // Each other action holding the pressed key takes this action's old key. For example, Down
    // holds Down Arrow and Up holds Left Arrow; capturing Left Arrow for Down gives Up the Down
    // Arrow and Down the Left Arrow.
    for (uint32_t j = 0; j < ControllerActionCount; ++j) {
        if (j != index && state.WorkingKeys[j] == uint32_t(key)) {
            state.WorkingKeys[j] = previous;
            SetBindingCaption(&state, j);
        }
    }
    state.WorkingKeys[index] = uint32_t(key);
    SetBindingCaption(&state, index);
    state.CaptureIndex = -1;
    // The focus moves from the window back to the action's button now that no capture is running.
    SetFocus(state.ActionButtons[index]);
}

void OnOk(HWND window) {
    const BindingsWorkingState& state = BindingsWorkingCopy;
    const unsigned source = SelectedEntry(state.SourceList);
    // A selection outside either list leaves that stored value unchanged.
    if (source < kSourceCount) CurrentSettings.InputSource = int32_t(source);
    const unsigned deadzone = SelectedEntry(state.DeadzoneList);
    if (deadzone < kDeadzoneCount) CurrentSettings.GamepadDeadzonePercent = DeadzoneChoices[deadzone];
    // An unfinished capture is dropped: its action keeps its key.
    for (int i = 0; i < ControllerActionCount; ++i) CurrentSettings.KeyboardKeys[i] = int32_t(state.WorkingKeys[i]);
    if (SaveSettings())
        SetStatusText(L"Controls saved. They apply when gameplay is next started.");
    else
        SetStatusText(SettingsNotSavedText().c_str());
    DestroyWindow(window);
}

}  // namespace

// Both conditions are needed: the working copy outlives the window, so a capture left running in a
// closed window must not count.
bool BindingsCaptureActive() { return BindingsWindow && BindingsWorkingCopy.CaptureIndex >= 0; }

std::wstring KeyDisplayName(uint32_t key) {
    // These keys are named here without the layout lookup below, because the arrows share scan
    // codes with the numeric keypad and the lookup sets no extended bit.
    switch (key) {
    case VK_TAB: return L"Tab";
    case VK_SHIFT: return L"Shift";
    case VK_LEFT: return L"Left Arrow";
    case VK_UP: return L"Up Arrow";
    case VK_RIGHT: return L"Right Arrow";
    case VK_DOWN: return L"Down Arrow";
    }
    // The scan code alone: no extended-key or do-not-care bit.
    const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
    wchar_t name[64] = {};
    // An empty name counts as none, so the button never reads "<action>: ".
    if (GetKeyNameTextW(LONG(scan << 16), name, 64) > 0 && name[0]) return name;
    // The fallback when the layout gives no name, e.g. code 200 reads "Key 200".
    return L"Key " + std::to_wstring(key);
}

void SetBindingCaption(BindingsWorkingState* state, uint32_t index) {
    // Ignores a null state and any index past the last action.
    if (!state || index >= ControllerActionCount) return;
    const std::wstring caption =
        std::wstring(ControllerActionNames[index]) + L": " + KeyDisplayName(state->WorkingKeys[index]);
    SetWindowTextW(state->ActionButtons[index], caption.c_str());
}

void OpenBindingsWindow(HWND owner) {
    // Only one Controls window exists at a time; a second request shows and raises the open one.
    if (BindingsWindow) {
        ShowWindow(BindingsWindow, SW_SHOW);
        SetForegroundWindow(BindingsWindow);
        return;
    }
    RegisterToolWindowClass(kClassName, BindingsWindowProc);
    BindingsWindow = CreateToolWindow(owner, kClassName, L"Korvex Controls", 578, 585);
}

LRESULT CALLBACK BindingsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The action buttons start a capture, and a capture takes every key.
    if (message == WM_COMMAND) {
        const unsigned id = LOWORD(wparam);
        // Turns a button ID back into an action, e.g. ID 5003 starts a capture for action 3,
        // Right.
        if (id >= kFirstActionId && id < kFirstActionId + ControllerActionCount) {
            StartCapture(window, id - kFirstActionId);
            return 0;
        }
    }
    // During a capture every key-down is handled here and returns, so the shared handler never
    // sees it.
    if (message == WM_KEYDOWN && BindingsWorkingCopy.CaptureIndex >= 0) {
        OnCaptureKey(window, wparam);
        return 0;
    }
    return ToolWindowMessage(window, message, wparam, lparam, BindingsWindow, OnCreate, OnOk);
}
