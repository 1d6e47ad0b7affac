// The Controls window driven by messages: its controls, the deadzone and
// source lists, key capture with swaps and refusals, and what OK and the
// ways of closing store.
#include "launcher/controls_window.h"

#include <cstring>

#include "launcher/globals.h"
#include "launcher/launcher_stand_in.h"
#include "launcher/tool_window_fixture.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"

namespace {

// Command id of the first key button; button i has id 5000 + i, so Capture(4) clicks 5004.
constexpr int kFirstAction = 5000;
// The caption a key button shows while it waits for a key.
constexpr wchar_t kAwaiting[] = L"Press a key...";

class ControlsWindowTest : public ToolWindowTest {
protected:
    HWND Open() {
        OpenBindingsWindow(owner);
        return BindingsWindow;
    }
    // The handles come from the global working copy, so they are valid only while the window is
    // open.
    static HWND Button(int action) { return BindingsWorkingCopy.ActionButtons[action]; }
    static std::wstring Caption(int action) { return TextOf(Button(action)); }
    static std::wstring Bound(int action, uint32_t key) {
        return std::wstring(ControllerActionNames[action]) + L": " + KeyDisplayName(key);
    }
    void Capture(int action) { Click(BindingsWindow, kFirstAction + action); }
};

// The eight key buttons sit 38 apart from 126. The last one spans 392 to 422, above the note at
// 438. The source and deadzone lists have ids 4900 and 4901.
TEST_F(ControlsWindowTest, FrameAndControlsAsLaidOut) {
    HWND window = Open();
    ExpectToolFrame(window, L"KVXModernBindings", L"Korvex Controls", 578, 585);
    std::vector<ExpectedControl> expected = {
        {L"STATIC", L"Input source:", 0, 0, {18, 14, 90, 22}},
        {L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP, 4900, {110, 10, 205, 0}},
        {L"STATIC", L"Deadzone:", 0, 0, {338, 14, 80, 22}},
        {L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP, 4901, {426, 10, 110, 0}},
        {L"STATIC",
         L"Gamepad: D-pad or left stick; west = B; south = A; Start = Start; Back = Select. Hot-plugging is "
         L"supported.",
         0, 0, {18, 48, 518, 42}},
        {L"STATIC", L"Keyboard controls", 0, 0, {18, 96, 340, 24}},
    };
    const wchar_t* captions[8] = {L"Up: Up Arrow", L"Down: Down Arrow", L"Left: Left Arrow", L"Right: Right Arrow",
                                  L"B: D", L"A: F", L"Start: S", L"Select: A"};
    for (int i = 0; i < 8; ++i)
        expected.push_back({L"BUTTON", captions[i], WS_TABSTOP, kFirstAction + i, {18, 126 + 38 * i, 518, 30}});
    expected.push_back({L"STATIC",
                        L"Select a keyboard control, then press its new key. Escape cancels capture. Duplicate keys "
                        L"are swapped; Launcher shortcuts are reserved.",
                        0, 0, {18, 438, 518, 42}});
    expected.push_back({L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, {308, 492, 105, 32}});
    expected.push_back({L"BUTTON", L"Cancel", WS_TABSTOP, 2, {431, 492, 105, 32}});
    ExpectControls(window, expected);

    const std::vector<std::wstring> sources = {L"Keyboard", L"Gamepad", L"Keyboard + gamepad"};
    ASSERT_EQ(SendMessageW(BindingsWorkingCopy.SourceList, CB_GETCOUNT, 0, 0), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ListEntry(BindingsWorkingCopy.SourceList, i), sources[size_t(i)]);
    const std::vector<std::wstring> deadzones = {L"20%", L"35%", L"50%", L"65%"};
    ASSERT_EQ(SendMessageW(BindingsWorkingCopy.DeadzoneList, CB_GETCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ListEntry(BindingsWorkingCopy.DeadzoneList, i), deadzones[size_t(i)]);
    // The lists show the current settings: source index 2 and deadzone index 1 (35%).
    EXPECT_EQ(Selection(BindingsWorkingCopy.SourceList), 2);
    EXPECT_EQ(Selection(BindingsWorkingCopy.DeadzoneList), 1);
    EXPECT_EQ(GetFocus(), Button(0));
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, -1);
    EXPECT_FALSE(BindingsCaptureActive());

    std::vector<HWND> tabs = {BindingsWorkingCopy.SourceList, BindingsWorkingCopy.DeadzoneList};
    for (int i = 0; i < 8; ++i) tabs.push_back(Button(i));
    tabs.push_back(GetDlgItem(window, 1));
    tabs.push_back(GetDlgItem(window, 2));
    EXPECT_EQ(TabOrder(window), tabs);
}

// Stored deadzones up to 20 show 20%, 21 to 35 show 35%, 36 to 50 show 50%, and anything higher
// shows 65%. OK stores the entry's value, so 21 shows entry 1 and saves 35, and -3 saves 20.
TEST_F(ControlsWindowTest, DeadzoneShownByRangeAndStoredAsItsEntry) {
    struct Case {
        int stored;
        int entry;
        int saved;
    };
    for (const Case& c : {Case{-3, 0, 20}, Case{10, 0, 20}, Case{20, 0, 20}, Case{21, 1, 35}, Case{35, 1, 35},
                          Case{36, 2, 50}, Case{50, 2, 50}, Case{51, 3, 65}, Case{90, 3, 65}}) {
        CurrentSettings.GamepadDeadzonePercent = c.stored;
        // OK closes the window, so each case opens a new one.
        HWND window = Open();
        EXPECT_EQ(Selection(BindingsWorkingCopy.DeadzoneList), c.entry) << c.stored;
        Click(window, 1);
        EXPECT_EQ(CurrentSettings.GamepadDeadzonePercent, c.saved) << c.stored;
        EXPECT_EQ(IniInt(L"Input", L"GamepadDeadzonePercent"), c.saved) << c.stored;
    }
}

TEST_F(ControlsWindowTest, OkStoresSourceDeadzoneAndKeysSavesAndReports) {
    HWND window = Open();
    SendMessageW(BindingsWorkingCopy.SourceList, CB_SETCURSEL, 0, 0);
    SendMessageW(BindingsWorkingCopy.DeadzoneList, CB_SETCURSEL, 3, 0);
    // Action 4 is rebound to Space before OK.
    Capture(4);
    Key(window, VK_SPACE);
    Click(window, 1);
    EXPECT_EQ(BindingsWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CurrentSettings.InputSource, 0);
    EXPECT_EQ(CurrentSettings.GamepadDeadzonePercent, 65);
    EXPECT_EQ(CurrentSettings.KeyboardKeys[4], VK_SPACE);
    EXPECT_EQ(IniInt(L"Input", L"Source"), 0);
    EXPECT_EQ(IniInt(L"Input", L"Action4"), VK_SPACE);
    // Action0 is written with its unchanged key, so every key is saved, not only the changed ones.
    EXPECT_EQ(IniInt(L"Input", L"Action0"), VK_UP);
    EXPECT_EQ(LauncherCalls.StatusTexts,
              std::vector<std::wstring>{L"Controls saved. They apply when gameplay is next started."});
}

TEST_F(ControlsWindowTest, OkThatCannotSaveSaysSoAndWhere) {
    ASSERT_TRUE(CreateDirectoryW(SettingsIniPath.c_str(), nullptr));  // settings.ini cannot be written
    HWND window = Open();
    Click(window, 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(LauncherCalls.StatusTexts,
              std::vector<std::wstring>{L"The settings could not be saved to " + SettingsIniPath + L"."});
}

TEST_F(ControlsWindowTest, CaptureWaitsOnTheWindowItself) {
    HWND window = Open();
    Capture(2);
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 2);
    EXPECT_TRUE(BindingsCaptureActive());
    EXPECT_EQ(Caption(2), kAwaiting);
    // During a capture the window itself holds focus, so key messages reach it and not the button.
    EXPECT_EQ(GetFocus(), window);
}

TEST_F(ControlsWindowTest, KeyHeldByAnotherActionIsSwapped) {
    HWND window = Open();
    Capture(0);
    // Down belongs to action 1, so action 1 takes action 0's old key, Up. The capture ends and
    // focus returns to the button.
    Key(window, VK_DOWN);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[0], uint32_t(VK_DOWN));
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[1], uint32_t(VK_UP));
    EXPECT_EQ(Caption(0), L"Up: Down Arrow");
    EXPECT_EQ(Caption(1), L"Down: Up Arrow");
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, -1);
    EXPECT_EQ(GetFocus(), Button(0));
    // Stored only on OK.
    EXPECT_EQ(CurrentSettings.KeyboardKeys[0], VK_UP);
}

TEST_F(ControlsWindowTest, PressingTheOwnKeyChangesNothingAndEndsTheCapture) {
    HWND window = Open();
    Capture(3);
    Key(window, VK_RIGHT);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[3], uint32_t(VK_RIGHT));
    EXPECT_EQ(Caption(3), L"Right: Right Arrow");
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, -1);
    // Pressing the action's own key leaves all eight keys as stored.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[i], uint32_t(CurrentSettings.KeyboardKeys[i]));
}

TEST_F(ControlsWindowTest, AKeySharedByTwoActionsGivesBothTheCapturedActionsKey) {
    // Actions 4 and 5 both hold K. Capturing K for action 0 gives both of them action 0's old key,
    // Up.
    CurrentSettings.KeyboardKeys[4] = 'K';
    CurrentSettings.KeyboardKeys[5] = 'K';
    HWND window = Open();
    Capture(0);
    Key(window, 'K');
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[0], uint32_t('K'));
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[4], uint32_t(VK_UP));
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[5], uint32_t(VK_UP));
    EXPECT_EQ(Caption(4), L"B: Up Arrow");
    EXPECT_EQ(Caption(5), L"A: Up Arrow");
}

TEST_F(ControlsWindowTest, EscapeCancelsTheCaptureThenClosesWithoutStoring) {
    HWND window = Open();
    Capture(1);
    // The first Escape only ends the capture and restores the caption. The second one closes the
    // window without writing settings.
    Key(window, VK_ESCAPE);
    EXPECT_EQ(BindingsWindow, window);
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, -1);
    EXPECT_EQ(Caption(1), L"Down: Down Arrow");
    EXPECT_EQ(GetFocus(), window);
    Key(window, VK_ESCAPE);
    EXPECT_EQ(BindingsWindow, nullptr);
    EXPECT_FALSE(IniExists());
}

TEST_F(ControlsWindowTest, NavigationAndSystemKeysAreCapturedOrIgnoredAsKeyDowns) {
    HWND window = Open();
    // Tab, Enter and the arrows become keys like any other during a capture.
    for (WPARAM key : {WPARAM(VK_TAB), WPARAM(VK_RETURN)}) {
        Capture(6);
        Key(window, key);
        EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[6], uint32_t(key));
    }
    EXPECT_EQ(Caption(6), L"Start: " + KeyDisplayName(VK_RETURN));
    // Alt combinations arrive as system keys and are never captured.
    Capture(7);
    // Bit 29 of the key flags is the context code. The window ignores the WM_SYSKEYDOWN, so the
    // capture stays on 7 and its key stays 'A'.
    SendMessageW(window, WM_SYSKEYDOWN, 'X', 1 << 29);
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 7);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[7], uint32_t('A'));
}

// Dismisses the reserved-key box from inside its modal loop, noting what it
// showed and the capturing button's caption meanwhile.
struct ReservedBoxSeen {
    int boxes = 0;
    std::wstring text;
    std::wstring caption_during;
};
// Global, because the timer callback receives no context pointer.
ReservedBoxSeen Seen;

// Tests run in parallel processes: only this thread's box counts.
BOOL CALLBACK FindReservedBox(HWND window, LPARAM found) {
    // #32770 is the dialog class that message boxes use; the title must match as well.
    if (ToolWindowTest::ClassOf(window) != L"#32770" || ToolWindowTest::TextOf(window) != L"Reserved shortcut key")
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    // Returning FALSE stops the enumeration at the first match.
    return FALSE;
}

// Runs from a thread timer while Key is blocked in the message box's modal loop. It reads the
// box's text from item 0xFFFF and the capturing button's caption, checks that the box's owner is
// the Controls window, then closes the box with IDOK.
void CALLBACK DismissReservedBox(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindReservedBox, reinterpret_cast<LPARAM>(&box));
    // If the box has not appeared yet, the callback waits for the timer's next tick.
    if (!box) return;
    ++Seen.boxes;
    wchar_t text[256] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 256);
    Seen.text = text;
    const int capture = BindingsWorkingCopy.CaptureIndex;
    if (capture >= 0) Seen.caption_during = ToolWindowTest::TextOf(BindingsWorkingCopy.ActionButtons[capture]);
    EXPECT_EQ(GetWindow(box, GW_OWNER), BindingsWindow);
    SendMessageW(box, WM_COMMAND, IDOK, 0);
}

class ReservedKey : public ControlsWindowTest, public testing::WithParamInterface<WPARAM> {};

TEST_P(ReservedKey, ShowsTheBoxAndKeepsCapturing) {
    HWND window = Open();
    Capture(2);
    Seen = ReservedBoxSeen{};
    // A thread timer with no window, every 20 ms, fires in any message loop on this thread,
    // including the box's modal one.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, DismissReservedBox);
    Key(window, GetParam());
    KillTimer(nullptr, timer);
    EXPECT_EQ(Seen.boxes, 1);
    EXPECT_EQ(Seen.text, L"F1 through F8 are reserved for Launcher shortcuts. Choose another controller key.");
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 2);
    EXPECT_EQ(Caption(2), kAwaiting);
    // Action 2 keeps VK_LEFT, its key before the refused press, and no other window opened.
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], uint32_t(VK_LEFT));
    EXPECT_EQ(SettingsWindow, nullptr);
    // The capture goes on: the next key binds.
    Key(window, 'J');
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], uint32_t('J'));
}

// F1, F5 and F8: both ends and the middle of the reserved range.
INSTANTIATE_TEST_SUITE_P(FunctionKeys, ReservedKey, testing::Values(VK_F1, VK_F5, VK_F8));

TEST_F(ControlsWindowTest, CodesSettingsCannotHoldAreNotBound) {
    HWND window = Open();
    Capture(2);
    // 0, 256 and 0x10041 are refused and the capture continues. 0x10041 is 0x41 with bit 16 set,
    // so the whole value is checked and not only its low byte; 255 is accepted.
    for (WPARAM key : {WPARAM(0), WPARAM(256), WPARAM(0x10041)}) {
        Key(window, key);
        EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], uint32_t(VK_LEFT)) << key;
        EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 2) << key;
    }
    Key(window, 255);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], 255u);
}

TEST_F(ControlsWindowTest, F9IsAnOrdinaryKey) {
    HWND window = Open();
    Capture(2);
    // F9 lies just past the reserved range and binds normally.
    Key(window, VK_F9);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], uint32_t(VK_F9));
}

TEST_F(ControlsWindowTest, ASecondButtonTakesOverTheCapture) {
    HWND window = Open();
    Capture(0);
    // The second button takes over the capture, the first one gets its caption back, and only
    // action 5 takes the key.
    Capture(5);
    EXPECT_EQ(Caption(0), L"Up: Up Arrow");
    EXPECT_EQ(Caption(5), kAwaiting);
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 5);
    Key(window, 'Q');
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[5], uint32_t('Q'));
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[0], uint32_t(VK_UP));
}

TEST_F(ControlsWindowTest, OkDuringACaptureKeepsTheCapturedActionsKey) {
    HWND window = Open();
    Capture(1);
    Key(window, 'W');
    SendMessageW(BindingsWorkingCopy.SourceList, CB_SETCURSEL, 1, 0);
    // OK during a capture of action 6 stores its current key 'S', together with the earlier 'W'
    // and source 1, and ends the capture.
    Capture(6);
    Click(window, 1);
    EXPECT_EQ(CurrentSettings.KeyboardKeys[1], 'W');
    EXPECT_EQ(CurrentSettings.KeyboardKeys[6], 'S');
    EXPECT_EQ(CurrentSettings.InputSource, 1);
    EXPECT_FALSE(BindingsCaptureActive());
}

class ControlsWindowClose : public ControlsWindowTest, public testing::WithParamInterface<int> {};

// After two rebinds and a source change, Cancel (0) or the close box (1) stores nothing. Reopening
// shows the stored keys, so the working copy is rebuilt from CurrentSettings.
TEST_P(ControlsWindowClose, AfterCapturesStoresNothing) {
    const LauncherSettings before = CurrentSettings;
    HWND window = Open();
    Capture(0);
    Key(window, 'Z');
    Capture(4);
    Key(window, VK_DOWN);
    SendMessageW(BindingsWorkingCopy.SourceList, CB_SETCURSEL, 0, 0);
    if (GetParam() == 0) Click(window, 2);
    else SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(BindingsWindow, nullptr);
    EXPECT_EQ(std::memcmp(&before, &CurrentSettings, sizeof before), 0);
    EXPECT_FALSE(IniExists());
    EXPECT_TRUE(LauncherCalls.StatusTexts.empty());
    Open();
    EXPECT_EQ(Caption(0), L"Up: Up Arrow");
    EXPECT_EQ(Caption(4), L"B: D");
}

INSTANTIATE_TEST_SUITE_P(CancelClose, ControlsWindowClose, testing::Values(0, 1));

TEST_F(ControlsWindowTest, CloseBoxDuringACaptureClosesAndEndsTheCapture) {
    HWND window = Open();
    Capture(3);
    SendMessageW(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(BindingsWindow, nullptr);
    // Closing the window also ends the capture, so BindingsCaptureActive is false again.
    EXPECT_FALSE(BindingsCaptureActive());
}

TEST_F(ControlsWindowTest, OpeningAgainKeepsTheWorkingCopyAndCapture) {
    HWND window = Open();
    Capture(0);
    Key(window, 'P');
    Capture(2);
    // A second open keeps the window, its working keys and the running capture.
    OpenBindingsWindow(owner);
    EXPECT_EQ(BindingsWindow, window);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[0], uint32_t('P'));
    EXPECT_EQ(BindingsWorkingCopy.CaptureIndex, 2);
    EXPECT_EQ(Caption(2), kAwaiting);
}

TEST_F(ControlsWindowTest, StoredValuesPassTheLoadChecks) {
    HWND window = Open();
    SendMessageW(BindingsWorkingCopy.SourceList, CB_SETCURSEL, 1, 0);
    Capture(7);
    Key(window, VK_OEM_PERIOD);
    Click(window, 1);
    const LauncherSettings saved = CurrentSettings;
    // Reloading the saved file gives byte-identical settings, so source 1 and the period key pass
    // the load checks.
    LoadSettingsFrom(folder.Path());
    EXPECT_EQ(std::memcmp(&saved, &CurrentSettings, sizeof saved), 0);
}

TEST(KeyDisplayName, FixedNamesAndTheLayoutsNames) {
    struct Case {
        uint32_t key;
        const wchar_t* name;
    };
    // Navigation and modifier keys have fixed names; letters and digits read as themselves.
    for (const Case& c : {Case{VK_TAB, L"Tab"}, Case{VK_SHIFT, L"Shift"}, Case{VK_LEFT, L"Left Arrow"},
                          Case{VK_UP, L"Up Arrow"}, Case{VK_RIGHT, L"Right Arrow"}, Case{VK_DOWN, L"Down Arrow"},
                          Case{'D', L"D"}, Case{'7', L"7"}})
        EXPECT_EQ(KeyDisplayName(c.key), c.name) << c.key;
}

TEST(KeyDisplayName, KeyWithoutANameReadsKeyAndItsCode) {
    // 0xE8 is 232. 300 is above 255 and is still named by its code.
    EXPECT_EQ(KeyDisplayName(0xE8), L"Key 232");
    EXPECT_EQ(KeyDisplayName(300), L"Key 300");
}

TEST_F(ControlsWindowTest, CaptionOfAnIndexOutOfRangeDoesNothing) {
    Open();
    // The copy shares the window's button handles, so a caption it sets appears on the real
    // buttons.
    BindingsWorkingState copy = BindingsWorkingCopy;
    // Index 8, an index of 0xFFFFFFFF and a null state are ignored, and every caption stays
    // non-empty.
    SetBindingCaption(&copy, 8);
    SetBindingCaption(&copy, 0xFFFFFFFFu);
    SetBindingCaption(nullptr, 0);
    for (int i = 0; i < 8; ++i) EXPECT_NE(Caption(i), L"");
    copy.WorkingKeys[0] = VK_DOWN;
    // A valid index writes the copy's key into the shared button, even though CurrentSettings is
    // unchanged.
    SetBindingCaption(&copy, 0);
    EXPECT_EQ(Caption(0), L"Up: Down Arrow");
}

}  // namespace
