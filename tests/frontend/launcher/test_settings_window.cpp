// The settings window driven by messages: its controls, what it shows of
// CurrentSettings, and what OK and the ways of closing store.
#include "launcher/settings_window.h"

#include <cstring>

#include "launcher/globals.h"
#include "settings/launcher_settings.h"
#include "launcher/launcher_stand_in.h"
#include "launcher/tool_window_fixture.h"

namespace {

class SettingsWindowTest : public ToolWindowTest {
protected:
    // OpenSettingsWindow records its window in the SettingsWindow global, which is what this
    // returns.
    HWND Open() {
        OpenSettingsWindow(owner);
        return SettingsWindow;
    }
};

TEST_F(SettingsWindowTest, FrameAndControlsAsLaidOut) {
    HWND window = Open();
    ExpectToolFrame(window, L"KVXModernSettings", L"Korvex Settings", 620, 320);
    const DWORD check = BS_AUTOCHECKBOX | WS_TABSTOP;
    // OK and Cancel are given ids 1 and 2, which Click and GetDlgItem use in the tests below.
    ExpectControls(window, {
        {L"STATIC", L"Video", 0, 0, {18, 14, 200, 22}},
        {L"BUTTON", L"Start gameplay in &full screen", check, 0, {18, 40, 320, 28}},
        {L"BUTTON", L"Correct NES pixel &aspect ratio", check, 0, {18, 70, 320, 28}},
        {L"BUTTON", L"Use &vertical synchronization", check, 0, {18, 100, 320, 28}},
        {L"STATIC", L"&Scale:", 0, 0, {362, 44, 70, 22}},
        {L"COMBOBOX", L"", CBS_DROPDOWNLIST | WS_TABSTOP, 0, {430, 40, 150, 0}},
        {L"BUTTON", L"&Pause when the game loses focus", check, 0, {18, 146, 390, 28}},
        {L"STATIC", L"Changes apply the next time gameplay starts.", 0, 0, {18, 186, 562, 24}},
        {L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, 1, {352, 226, 105, 32}},
        {L"BUTTON", L"Cancel", WS_TABSTOP, 2, {475, 226, 105, 32}},
    });
    // BS_PUSHBUTTON is zero, so the style list above cannot tell Cancel apart from a default
    // button; this checks that Cancel is not one.
    EXPECT_EQ(GetWindowLongW(GetDlgItem(window, 2), GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    const std::vector<const wchar_t*> scales = {L"Fit window", L"1x", L"2x", L"3x", L"4x"};
    ASSERT_EQ(SendMessageW(SettingsScaleList, CB_GETCOUNT, 0, 0), 5);
    // The list index is the scale itself, with index 0 for fitting the window, as the value 3
    // showing selection 3 below confirms.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ListEntry(SettingsScaleList, i), scales[size_t(i)]);
    EXPECT_EQ(GetFocus(), SettingsFullScreenCheck);
    EXPECT_EQ(TabOrder(window), (std::vector<HWND>{SettingsFullScreenCheck, SettingsAspectCheck, SettingsVSyncCheck,
                                                   SettingsScaleList, SettingsPauseCheck, GetDlgItem(window, 1),
                                                   GetDlgItem(window, 2)}));
}

TEST_F(SettingsWindowTest, ShowsTheCurrentSettings) {
    // Any non-zero value shows as checked, so both 5 and -1 tick their boxes.
    CurrentSettings.FullScreenOnPlay = 5;
    CurrentSettings.CorrectAspect = 0;
    CurrentSettings.VSync = 1;
    CurrentSettings.PauseOnFocusLoss = -1;
    CurrentSettings.IntegerScale = 3;
    Open();
    EXPECT_TRUE(Checked(SettingsFullScreenCheck));
    EXPECT_FALSE(Checked(SettingsAspectCheck));
    EXPECT_TRUE(Checked(SettingsVSyncCheck));
    EXPECT_TRUE(Checked(SettingsPauseCheck));
    EXPECT_EQ(Selection(SettingsScaleList), 3);
}

TEST_F(SettingsWindowTest, OkStoresNormalisedValuesSavesAndReports) {
    CurrentSettings.FullScreenOnPlay = 5;
    CurrentSettings.IntegerScale = 9;  // outside the list: shown and stored as "Fit window"
    CurrentSettings.CorrectAspect = 1;
    HWND window = Open();
    EXPECT_EQ(Selection(SettingsScaleList), 0);
    SetChecked(SettingsAspectCheck, false);
    SetChecked(SettingsPauseCheck, true);
    Click(window, 1);

    EXPECT_EQ(SettingsWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    // On OK every check box is stored as 0 or 1, so the 5 becomes 1.
    EXPECT_EQ(CurrentSettings.FullScreenOnPlay, 1);
    EXPECT_EQ(CurrentSettings.CorrectAspect, 0);
    EXPECT_EQ(CurrentSettings.VSync, 0);
    EXPECT_EQ(CurrentSettings.PauseOnFocusLoss, 1);
    EXPECT_EQ(CurrentSettings.IntegerScale, 0);
    // A save writes SettingsVersion 2. Aspect and VSync go under [Display] and the other values
    // under [General].
    EXPECT_EQ(IniInt(L"General", L"SettingsVersion"), 2);
    EXPECT_EQ(IniInt(L"General", L"FullScreenOnPlay"), 1);
    EXPECT_EQ(IniInt(L"General", L"PauseOnFocusLoss"), 1);
    EXPECT_EQ(IniInt(L"General", L"IntegerScale"), 0);
    EXPECT_EQ(IniInt(L"Display", L"CorrectAspect"), 0);
    EXPECT_EQ(IniInt(L"Display", L"VSync"), 0);
    // LauncherCalls records what the window asked of the launcher: one state update and one status
    // line.
    EXPECT_EQ(LauncherCalls.StateUpdates, 1);
    EXPECT_EQ(LauncherCalls.StatusTexts,
              std::vector<std::wstring>{L"Settings saved. They apply when gameplay next starts."});
}

TEST_F(SettingsWindowTest, OkThatCannotSaveSaysSoAndWhere) {
    // A directory at the ini path makes the write fail; the window still closes and the status
    // line names the path.
    ASSERT_TRUE(CreateDirectoryW(SettingsIniPath.c_str(), nullptr));  // settings.ini cannot be written
    HWND window = Open();
    Click(window, 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(LauncherCalls.StatusTexts,
              std::vector<std::wstring>{L"The settings could not be saved to " + SettingsIniPath + L"."});
}

TEST_F(SettingsWindowTest, ScaleSelectionIsStored) {
    HWND window = Open();
    SendMessageW(SettingsScaleList, CB_SETCURSEL, 4, 0);
    Click(window, 1);
    EXPECT_EQ(CurrentSettings.IntegerScale, 4);
    EXPECT_EQ(IniInt(L"General", L"IntegerScale"), 4);
}

TEST_F(SettingsWindowTest, NoScaleSelectionKeepsTheStoredScale) {
    CurrentSettings.IntegerScale = 2;
    HWND window = Open();
    // WPARAM(-1) clears the selection; OK then leaves the stored scale as it was.
    SendMessageW(SettingsScaleList, CB_SETCURSEL, WPARAM(-1), 0);
    Click(window, 1);
    EXPECT_EQ(CurrentSettings.IntegerScale, 2);
}

// Cancel, the close box and an Escape that reaches the window store nothing.
class SettingsWindowClose : public SettingsWindowTest, public testing::WithParamInterface<int> {};

// The parameter picks the way of closing: 0 clicks Cancel, 1 sends WM_CLOSE and 2 presses Escape.
// memcmp compares the settings byte for byte.
TEST_P(SettingsWindowClose, ChangesNothing) {
    const LauncherSettings before = CurrentSettings;
    HWND window = Open();
    SetChecked(SettingsFullScreenCheck, true);
    SetChecked(SettingsVSyncCheck, true);
    SendMessageW(SettingsScaleList, CB_SETCURSEL, 2, 0);
    switch (GetParam()) {
    case 0: Click(window, 2); break;
    case 1: SendMessageW(window, WM_CLOSE, 0, 0); break;
    case 2: Key(window, VK_ESCAPE); break;
    }
    EXPECT_EQ(SettingsWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(std::memcmp(&before, &CurrentSettings, sizeof before), 0);
    EXPECT_FALSE(IniExists());
    EXPECT_TRUE(LauncherCalls.StatusTexts.empty());
    EXPECT_EQ(LauncherCalls.StateUpdates, 0);
}

INSTANTIATE_TEST_SUITE_P(CancelCloseEscape, SettingsWindowClose, testing::Values(0, 1, 2));

TEST_F(SettingsWindowTest, OpeningAgainRaisesTheSameWindowWithItsEdits) {
    HWND window = Open();
    SetChecked(SettingsVSyncCheck, true);
    OpenSettingsWindow(owner);
    // A second open raises the existing window without rebuilding or resetting it; the count of 10
    // children shows that no controls were added twice.
    EXPECT_EQ(SettingsWindow, window);
    EXPECT_TRUE(Checked(SettingsVSyncCheck));
    EXPECT_EQ(Children(window).size(), 10u);
}

TEST_F(SettingsWindowTest, OtherKeysAndNotificationsLeaveItOpen) {
    HWND window = Open();
    // Enter delivered this way does not press OK. Pressing the default button comes from the
    // launcher's key routing, not from the window itself.
    Key(window, VK_RETURN);
    // A BN_CLICKED carrying id 0 matches neither OK nor Cancel.
    SendMessageW(window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), LPARAM(SettingsVSyncCheck));
    EXPECT_EQ(SettingsWindow, window);
    EXPECT_FALSE(IniExists());
}

TEST_F(SettingsWindowTest, ReopensAfterClosingFromTheCurrentSettings) {
    HWND window = Open();
    Click(window, 2);
    CurrentSettings.VSync = 1;
    // A reopened window reads CurrentSettings again, so it shows the VSync value set after
    // closing.
    Open();
    ASSERT_NE(SettingsWindow, nullptr);
    EXPECT_TRUE(Checked(SettingsVSyncCheck));
}

}  // namespace
