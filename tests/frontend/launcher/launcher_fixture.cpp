/*
 * Builds a real launcher window for each test. SetUp empties FakeTools, resets the launcher
 * globals, points settings.ini into the scratch folder and switches audio to the manual device,
 * then registers the class and creates the window with its menu. TearDown destroys the window,
 * drains pending messages, clears the running game and restores wave-out audio. The helpers send
 * commands and keys to the window and read control text and menu state.
 */
#include "launcher/launcher_fixture.h"

#include "audio_device_mode.h"
#include "game/live_game.h"
#include "launcher/fake_tools.h"
#include "launcher/game_view.h"
#include "launcher/globals.h"
#include "launcher/launcher_window.h"
#include "settings/launcher_settings.h"

void LauncherTest::SetUp() {
    FakeTools = FakeToolsState{};
    sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Manual);
    DefaultSettings(&CurrentSettings);
    AppliedSettingsValid = false;
    AutoRunOnLoad = false;
    SettingsIniPath = folder_ / L"settings.ini";
    SelectedRomPath.clear();
    InGameView = false;
    BorderlessGameView = false;

    AppInstance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = LauncherWindowProc;
    wc.hInstance = AppInstance;
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = L"KVXModernLauncher";
    // From the second test on the class already exists and RegisterClassW fails. Its result is not
    // checked, so creation goes on with the earlier registration.
    RegisterClassW(&wc);
    LauncherMenu = BuildLauncherMenu();
    launcher_ = CreateWindowExW(WS_EX_CONTROLPARENT, L"KVXModernLauncher", L"Launcher", WS_OVERLAPPEDWINDOW,
                                CW_USEDEFAULT, CW_USEDEFAULT, 1024, 820, nullptr, LauncherMenu, AppInstance, nullptr);
    ASSERT_NE(launcher_, nullptr);
    ShowWindow(launcher_, SW_SHOWNORMAL);
}

void LauncherTest::TearDown() {
    if (IsWindow(launcher_)) DestroyWindow(launcher_);
    MSG message;
    // Drains messages left after the window's destruction, so none is dispatched during the next
    // test.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
    CurrentLiveGame = nullptr;
    InGameView = false;
    sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::WaveOut);
}

LRESULT LauncherTest::Command(int command) {
    return SendMessageW(launcher_, WM_COMMAND, static_cast<WPARAM>(command), 0);
}

LRESULT LauncherTest::KeyDown(WPARAM key, LPARAM flags) {
    return SendMessageW(launcher_, WM_KEYDOWN, key, flags);
}

std::wstring LauncherTest::Text(HWND control) const {
    wchar_t text[512] = {};
    GetWindowTextW(control, text, 512);
    return text;
}

UINT LauncherTest::MenuState(int command) const {
    return GetMenuState(LauncherMenu, static_cast<UINT>(command), MF_BYCOMMAND);
}

void LauncherTest::SelectRom() {
    // L"" joined with the macro's literal makes the path wide. UpdateLauncherState then refreshes
    // the controls for the chosen ROM.
    SelectedRomPath = L"" KVX_TEST_ROM;
    UpdateLauncherState();
}
