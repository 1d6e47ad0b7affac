// The tool windows under the launcher's own keyboard routing, offered every
// message in the message loop's order: Escape closes the first open window,
// Tab moves the focus, the dialog handling presses the default button, and
// a key capture of the Controls window takes its keys first.
#include <cstring>
#include <string>

#include "launcher/audio_window.h"
#include "launcher/controls_window.h"
#include "launcher/globals.h"
#include "launcher/information_window.h"
#include "launcher/launcher_window.h"
#include "launcher/settings_window.h"
#include "launcher/tool_window_fixture.h"
#include "settings/launcher_settings.h"

namespace {

class ToolWindowKeysTest : public ToolWindowTest {
protected:
    // As the message loop routes a queued key-down addressed to `target`:
    // the tool windows first, in their order; then translated and dispatched.
    static void Press(HWND target, WPARAM key) {
        MSG message{};
        message.hwnd = target;
        message.message = WM_KEYDOWN;
        message.wParam = key;
        message.lParam = 1;
        for (HWND window : {InformationWindow, SettingsWindow, AudioWindow, BindingsWindow})
            if (window && ToolWindowKeys(window, &message)) return;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
};

TEST_F(ToolWindowKeysTest, EscapeClosesTheOpenWindowsOneByOneInTheLoopsOrder) {
    OpenBindingsWindow(owner);
    OpenAudioWindow(owner);
    OpenSettingsWindow(owner);
    ShowWelcome(owner);
    const LauncherSettings before = CurrentSettings;
    Press(owner, VK_ESCAPE);
    EXPECT_EQ(InformationWindow, nullptr);
    EXPECT_NE(SettingsWindow, nullptr);
    Press(BindingsWindow, VK_ESCAPE);
    EXPECT_EQ(SettingsWindow, nullptr);
    EXPECT_NE(AudioWindow, nullptr);
    Press(owner, VK_ESCAPE);
    EXPECT_EQ(AudioWindow, nullptr);
    Press(owner, VK_ESCAPE);
    EXPECT_EQ(BindingsWindow, nullptr);
    EXPECT_EQ(std::memcmp(&before, &CurrentSettings, sizeof before), 0);
    EXPECT_FALSE(IniExists());
}

TEST_F(ToolWindowKeysTest, TabMovesBetweenTheInformationTextAndClose) {
    ShowWelcome(owner);
    HWND text = FindWindowExW(InformationWindow, nullptr, L"EDIT", nullptr);
    HWND close = GetDlgItem(InformationWindow, 1);
    ASSERT_EQ(GetFocus(), close);
    Press(close, VK_TAB);
    EXPECT_EQ(GetFocus(), text);
    Press(text, VK_TAB);
    EXPECT_EQ(GetFocus(), close);
    // Enter presses Close, the default button.
    Press(close, VK_RETURN);
    EXPECT_EQ(InformationWindow, nullptr);
}

TEST_F(ToolWindowKeysTest, TabFollowsTheSettingsWindowsOrderAndEnterConfirms) {
    OpenSettingsWindow(owner);
    ASSERT_EQ(GetFocus(), SettingsFullScreenCheck);
    Press(SettingsFullScreenCheck, VK_TAB);
    EXPECT_EQ(GetFocus(), SettingsAspectCheck);
    Press(SettingsAspectCheck, VK_TAB);
    EXPECT_EQ(GetFocus(), SettingsVSyncCheck);
    Press(SettingsVSyncCheck, VK_TAB);
    EXPECT_EQ(GetFocus(), SettingsScaleList);
    SendMessageW(SettingsVSyncCheck, BM_SETCHECK, BST_CHECKED, 0);
    Press(GetFocus(), VK_RETURN);
    EXPECT_EQ(SettingsWindow, nullptr);
    EXPECT_EQ(CurrentSettings.VSync, 1);
    EXPECT_EQ(IniInt(L"Display", L"VSync"), 1);
}

TEST_F(ToolWindowKeysTest, CaptureTakesEscapeTabAndEnterBeforeTheRouting) {
    ShowWelcome(owner);  // first in the loop's order
    OpenBindingsWindow(owner);
    HWND controls = BindingsWindow;
    Click(controls, 5000);
    ASSERT_TRUE(BindingsCaptureActive());
    Press(controls, VK_ESCAPE);
    EXPECT_NE(InformationWindow, nullptr);  // not closed: the capture took the key
    EXPECT_EQ(BindingsWindow, controls);
    EXPECT_FALSE(BindingsCaptureActive());

    Click(controls, 5000);
    Press(controls, VK_TAB);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[0], uint32_t(VK_TAB));
    EXPECT_EQ(TextOf(BindingsWorkingCopy.ActionButtons[0]), L"Up: Tab");
    Click(controls, 5001);
    Press(controls, VK_RETURN);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[1], uint32_t(VK_RETURN));
    Click(controls, 5002);
    Press(controls, VK_RIGHT);
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[2], uint32_t(VK_RIGHT));
    EXPECT_EQ(BindingsWorkingCopy.WorkingKeys[3], uint32_t(VK_LEFT));  // swapped
    EXPECT_EQ(BindingsWindow, controls);
    EXPECT_FALSE(IniExists());

    // Outside a capture Escape closes the window in front again.
    Press(controls, VK_ESCAPE);
    EXPECT_EQ(BindingsWindow, nullptr);
    EXPECT_NE(InformationWindow, nullptr);
}

TEST_F(ToolWindowKeysTest, TabInTheAudioWindowReachesItsLists) {
    OpenAudioWindow(owner);
    ASSERT_EQ(GetFocus(), AudioEnableCheck);
    Press(AudioEnableCheck, VK_TAB);
    EXPECT_EQ(GetFocus(), AudioVolumeList);
    Press(AudioVolumeList, VK_TAB);
    EXPECT_EQ(GetFocus(), AudioLatencyList);
}

}  // namespace
