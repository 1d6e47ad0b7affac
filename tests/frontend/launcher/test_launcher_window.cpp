// The launcher window driven by its own messages: controls, menu, commands,
// shortcut keys and the two views, over the real core and the exact ROM.
#include <string>
#include <vector>

#include "game/live_game.h"
#include "launcher/fake_tools.h"
#include "launcher/game_view.h"
#include "launcher/globals.h"
#include "launcher/launcher_fixture.h"
#include "launcher/launcher_window.h"
#include "settings/launcher_settings.h"

namespace {

// Status line while the game runs in the game view; checked word for word.
const wchar_t kRunning[] = L"Korvex is running at native NTSC timing. Press Escape to return to Launcher.";
// Status line after Escape pauses into the launcher view; also expected to stay after a reset that
// fails.
const wchar_t kPaused[] = L"Paused. Choose Play or press Escape to continue.";

// True when the menu state has MF_GRAYED set.
bool Grayed(UINT state) {
    return (state & MF_GRAYED) != 0;
}

// Reads every item of a popup by position as an (ID, caption) pair; separators come back as {0,
// L""}, which is how the expected lists below mark them.
std::vector<std::pair<UINT, std::wstring>> PopupItems(HMENU popup) {
    std::vector<std::pair<UINT, std::wstring>> items;
    for (int i = 0; i < GetMenuItemCount(popup); ++i) {
        wchar_t caption[128] = {};
        GetMenuStringW(popup, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
        items.emplace_back(GetMenuItemID(popup, i), caption);
    }
    return items;
}

// Order is by position, not by ID: Audio Settings (104) sits after Settings (105) and Controls
// (106), and 109 to 111 follow Reset ROM (103).
TEST_F(LauncherTest, TheMenuHoldsEveryCommandInOrder) {
    ASSERT_EQ(GetMenuItemCount(LauncherMenu), 2);
    wchar_t title[32] = {};
    GetMenuStringW(LauncherMenu, 0, title, 32, MF_BYPOSITION);
    EXPECT_STREQ(title, L"&File");
    GetMenuStringW(LauncherMenu, 1, title, 32, MF_BYPOSITION);
    EXPECT_STREQ(title, L"&Settings");
    const std::vector<std::pair<UINT, std::wstring>> file = {
        {100, L"&Browse ROM..."},        {101, L"&Run\tF7"},
        {102, L"&Play\tEscape"},         {103, L"&Reset ROM"},
        {0, L""},                        {109, L"Save Snapshot\tF2"},
        {110, L"Load Snapshot\tF3"},     {111, L"Capture Game Window\tF8"},
        {0, L""},                        {113, L"E&xit\tAlt+F4"}};
    const std::vector<std::pair<UINT, std::wstring>> settings = {
        {105, L"&Settings...\tF4"},  {106, L"&Controls...\tF5"},
        {104, L"&Audio Settings...\tF6"}, {0, L""},
        {107, L"Use &Full Screen When Playing"}, {108, L"&Auto-Run at Startup"},
        {0, L""},                    {112, L"&About"}};
    EXPECT_EQ(PopupItems(GetSubMenu(LauncherMenu, 0)), file);
    EXPECT_EQ(PopupItems(GetSubMenu(LauncherMenu, 1)), settings);
}

// With no ROM selected, only Browse, the tool windows, About and Exit are available; Run, Play,
// Reset, the snapshots and capture stay grayed.
TEST_F(LauncherTest, AFirstStartWithoutARomOffersBrowseOnly) {
    EXPECT_EQ(Text(BrowseRunButton), L"&Browse");
    EXPECT_TRUE(IsWindowEnabled(BrowseRunButton));
    EXPECT_FALSE(IsWindowEnabled(PlayPauseButton));
    EXPECT_FALSE(IsWindowEnabled(ResetButton));
    EXPECT_EQ(Text(StatusLine), L"Place Korvex (USA).nes in the portable Rom folder.");
    for (int command : {101, 102, 103, 109, 110, 111}) EXPECT_TRUE(Grayed(MenuState(command))) << command;
    for (int command : {100, 104, 105, 106, 112, 113}) EXPECT_FALSE(Grayed(MenuState(command))) << command;
    EXPECT_TRUE(IsWindowVisible(GamePlaceholder));
}

// F7 without a ROM shows exactly one box and starts no game.
TEST_F(LauncherTest, RunWithoutARomSaysWhereToPutIt) {
    KeyDown(VK_F7);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, L"Korvex ROM");
    EXPECT_EQ(boxes_.Boxes()[0].Text, L"Place Korvex (USA).nes in the Rom folder or select Browse ROM.");
    EXPECT_EQ(CurrentLiveGame, nullptr);
}

// Entering the game view maximises the launcher, removes its menu and hides the status line, while
// still writing the running text into it for the return.
TEST_F(LauncherTest, RunStartsTheGameInTheGameView) {
    SelectRom();
    EXPECT_EQ(Text(BrowseRunButton), L"&Run");
    EXPECT_FALSE(Grayed(MenuState(101)));
    Command(ControlBrowseRun);
    ASSERT_TRUE(IsGameRunning()) << (boxes_.Boxes().empty() ? L"" : boxes_.Boxes()[0].Text);
    EXPECT_TRUE(InGameView);
    EXPECT_FALSE(BorderlessGameView);
    EXPECT_TRUE(IsZoomed(launcher_));
    EXPECT_EQ(GetMenu(launcher_), nullptr);
    EXPECT_FALSE(IsWindowVisible(StatusLine));
    EXPECT_EQ(Text(launcher_), L"Korvex (NES)");
    EXPECT_EQ(Text(StatusLine), kRunning);
    EXPECT_EQ(Text(PlayPauseButton), L"&Pause");
    EXPECT_FALSE(IsWindowEnabled(BrowseRunButton));
    EXPECT_FALSE(IsWindowVisible(GamePlaceholder));
    RECT client{}, live{};
    GetClientRect(launcher_, &client);
    GetClientRect(CurrentLiveGame->liveWindow, &live);
    // The live game window's client area must match the launcher's client area exactly.
    EXPECT_EQ(live.right, client.right) << "the game fills the window";
    EXPECT_EQ(live.bottom, client.bottom);
    EXPECT_EQ(GetFocus(), launcher_);

    Command(CommandRun);  // while a game runs: nothing
    EXPECT_EQ(boxes_.Boxes().size(), 0u);
}

// Escape pauses and restores the launcher view: the menu and title come back, the earlier
// placement is restored, focus moves to Play, and the live window sits below the control strip at
// kLauncherStripHeight.
TEST_F(LauncherTest, EscapePausesIntoTheLauncherViewAndBack) {
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(IsGameRunning());
    KeyDown(VK_ESCAPE);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_FALSE(InGameView);
    EXPECT_EQ(GetMenu(launcher_), LauncherMenu);
    EXPECT_EQ(Text(launcher_), L"Launcher");
    EXPECT_EQ(Text(StatusLine), kPaused);
    EXPECT_EQ(Text(PlayPauseButton), L"&Play");
    EXPECT_TRUE(IsWindowVisible(StatusLine));
    EXPECT_FALSE(IsZoomed(launcher_)) << "the placement from before";
    EXPECT_EQ(GetFocus(), PlayPauseButton);
    RECT live{};
    GetWindowRect(CurrentLiveGame->liveWindow, &live);
    POINT top{live.left, live.top};
    ScreenToClient(launcher_, &top);
    EXPECT_EQ(top.y, kLauncherStripHeight);

    // Bit 30 of lParam marks a key that was already down, so a held Escape must not flip the view
    // back.
    KeyDown(VK_ESCAPE, 1 << 30);  // an auto-repeat
    EXPECT_TRUE(IsGamePaused());
    Command(ControlPlayPause);
    EXPECT_FALSE(IsGamePaused());
    EXPECT_TRUE(InGameView);
    EXPECT_EQ(Text(StatusLine), L"Korvex resumed. Press Escape to return to Launcher.");
}

// With FullScreenOnPlay the WS_OVERLAPPEDWINDOW bits are removed and the window covers the whole
// monitor; on the return those bits come back as they were before the game.
TEST_F(LauncherTest, AFullScreenGameViewIsBorderlessOverTheMonitorAndComesBack) {
    CurrentSettings.FullScreenOnPlay = 1;
    const LONG style = GetWindowLongW(launcher_, GWL_STYLE);
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(InGameView);
    EXPECT_TRUE(BorderlessGameView);
    EXPECT_EQ(GetWindowLongW(launcher_, GWL_STYLE) & WS_OVERLAPPEDWINDOW, 0);
    RECT window{};
    GetWindowRect(launcher_, &window);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(launcher_, MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_TRUE(EqualRect(&window, &monitor.rcMonitor));
    CurrentSettings.FullScreenOnPlay = 0;  // affects the next entry only
    KeyDown(VK_ESCAPE);
    EXPECT_FALSE(BorderlessGameView);
    EXPECT_EQ(GetWindowLongW(launcher_, GWL_STYLE) & WS_OVERLAPPEDWINDOW, style & WS_OVERLAPPEDWINDOW);
}

// A launcher maximised before the borderless view is maximised again afterwards, with its caption
// restored.
TEST_F(LauncherTest, AMaximisedLauncherIsMaximisedAgainAfterTheBorderlessView) {
    ShowWindow(launcher_, SW_MAXIMIZE);
    ASSERT_TRUE(IsZoomed(launcher_));
    CurrentSettings.FullScreenOnPlay = 1;
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(BorderlessGameView);
    KeyDown(VK_ESCAPE);
    EXPECT_TRUE(IsZoomed(launcher_));
    EXPECT_EQ(GetWindowLongW(launcher_, GWL_STYLE) & WS_CAPTION, static_cast<LONG>(WS_CAPTION));
}

// A second EnterGameView while the view is already shown must neither go borderless nor overwrite
// the saved placement, so the return still restores the rectangle from before the first entry.
TEST_F(LauncherTest, TheReturnUsesWhatTheFirstEntrySaved) {
    RECT before{};
    GetWindowRect(launcher_, &before);
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(IsZoomed(launcher_));
    CurrentSettings.FullScreenOnPlay = 1;
    EnterGameView(launcher_);  // shown already: nothing changes, nothing is saved again
    EXPECT_FALSE(BorderlessGameView);
    EXPECT_TRUE(IsZoomed(launcher_));
    KeyDown(VK_ESCAPE);
    RECT after{};
    GetWindowRect(launcher_, &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "the normal rectangle from before the game";
}

// A game left paused and trapped by a frame that did not complete must stay stopped: none of these
// keys or commands may resume it or report a resume.
TEST_F(LauncherTest, NoResumeKeyResumesAGameAFailedFrameStopped) {
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(InGameView);
    CurrentLiveGame->paused = true;  // as a frame that did not complete leaves it
    CurrentLiveGame->trapped = true;
    for (WPARAM key : {VK_ESCAPE, VK_F1, VK_F4, VK_F5, VK_F6}) KeyDown(key);
    Command(CommandPlay);
    Command(ControlPlayPause);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_TRUE(IsGameTrapped());
    EXPECT_NE(Text(StatusLine), L"Korvex resumed. Press Escape to return to Launcher.");
}

// With no game, Escape, Play and Reset ROM change nothing and show no box.
TEST_F(LauncherTest, EscapeAndPlayDoNothingWithoutAGame) {
    KeyDown(VK_ESCAPE);
    Command(CommandPlay);
    Command(CommandResetRom);
    EXPECT_EQ(Text(StatusLine), L"Place Korvex (USA).nes in the portable Rom folder.");
    EXPECT_FALSE(InGameView);
    EXPECT_TRUE(boxes_.Boxes().empty());
}

// Reset replaces the live window with a new one and goes straight back into the running game view.
TEST_F(LauncherTest, ResetStartsAFreshGame) {
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(IsGameRunning());
    HWND first_window = CurrentLiveGame->liveWindow;
    KeyDown(VK_ESCAPE);
    Command(ControlReset);
    ASSERT_TRUE(IsGameRunning());
    EXPECT_FALSE(IsWindow(first_window));
    EXPECT_EQ(Text(StatusLine), L"Korvex reset from frame 0.");
    EXPECT_TRUE(InGameView);
    EXPECT_FALSE(IsGamePaused());
}

// The ROM is copied so that it can be spoiled after a successful start; the reset must then fail
// to restart, leave one box and no game, and hand back Browse/Run with Play disabled.
TEST_F(LauncherTest, AResetWhoseRestartFailsLeavesOneBoxAndNoGame) {
    TestFolder rom_folder;
    const std::wstring copy = rom_folder / L"game.nes";
    // Adjacent string literals join, so L"" followed by the macro yields a wide path.
    ASSERT_TRUE(CopyFileW(L"" KVX_TEST_ROM, copy.c_str(), FALSE));
    SelectedRomPath = copy;
    Command(CommandRun);
    ASSERT_TRUE(IsGameRunning());
    KeyDown(VK_ESCAPE);
    WriteFileText(copy, "not a ROM any more");
    Command(CommandResetRom);
    EXPECT_FALSE(IsGameRunning());
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, L"Play");
    EXPECT_EQ(boxes_.Boxes()[0].Text, L"The selected file is not the required Korvex (USA) NES ROM.");
    EXPECT_EQ(Text(StatusLine), kPaused) << "left as it was";
    EXPECT_TRUE(IsWindowEnabled(BrowseRunButton));
    EXPECT_FALSE(IsWindowEnabled(PlayPauseButton));
}

// Without a game, each tool key shows its failure box at once and the fake tools are never called.
TEST_F(LauncherTest, SnapshotAndCaptureKeysWithoutAGameShowTheirBoxes) {
    KeyDown(VK_F2);
    KeyDown(VK_F3);
    KeyDown(VK_F8);
    ASSERT_EQ(boxes_.Boxes().size(), 3u);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, L"Save Snapshot");
    EXPECT_EQ(boxes_.Boxes()[0].Text, L"The snapshot could not be saved.");
    EXPECT_EQ(boxes_.Boxes()[1].Caption, L"Load Snapshot");
    EXPECT_EQ(boxes_.Boxes()[1].Text, L"No compatible snapshot was found.");
    EXPECT_EQ(boxes_.Boxes()[2].Caption, L"Capture Game Window");
    EXPECT_EQ(boxes_.Boxes()[2].Text, L"The game-window screenshot could not be saved.");
    EXPECT_EQ(FakeTools.saves + FakeTools.loads + FakeTools.screenshots, 0) << "no game: not even asked";
}

// request_result makes the fake tools report success, so no box appears; F2 counts twice because
// repeats are not filtered, unlike Escape.
TEST_F(LauncherTest, SnapshotKeysReachTheRunningGame) {
    SelectRom();
    Command(CommandRun);
    FakeTools.request_result = true;
    KeyDown(VK_F2);
    KeyDown(VK_F2, 1 << 30);  // every auto-repeat saves again
    KeyDown(VK_F3);
    KeyDown(VK_F8);
    EXPECT_EQ(FakeTools.saves, 2);
    EXPECT_EQ(FakeTools.loads, 1);
    EXPECT_EQ(FakeTools.screenshots, 1);
    EXPECT_TRUE(boxes_.Boxes().empty());
    EXPECT_TRUE(InGameView) << "the game goes on";
}

// F4 must pause and leave the game view before opening Settings, owned by the launcher. Afterwards
// every tool has been opened twice, once by key and once by command, which gives the total of 6.
TEST_F(LauncherTest, ToolWindowKeysLeaveTheGameViewFirst) {
    SelectRom();
    Command(CommandRun);
    KeyDown(VK_F4);
    EXPECT_FALSE(InGameView);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_EQ(FakeTools.settings, 1);
    EXPECT_EQ(FakeTools.owner, launcher_);
    KeyDown(VK_F5);
    KeyDown(VK_F6);
    KeyDown(VK_F1);
    EXPECT_EQ(FakeTools.bindings, 1);
    EXPECT_EQ(FakeTools.audio, 1);
    EXPECT_EQ(FakeTools.welcome, 1);
    Command(ControlAudio);
    Command(ControlSettings);
    Command(ControlControls);
    Command(CommandAbout);
    EXPECT_EQ(FakeTools.audio + FakeTools.settings + FakeTools.bindings, 6);
    EXPECT_EQ(FakeTools.information_title, L"About Korvex");
}

// The menu command and the checkbox must end in the same state, and each toggle is written to the
// General section of settings.ini straight away.
TEST_F(LauncherTest, TheTogglesSaveAtOnceAndKeepMenuAndCheckboxInStep) {
    Command(CommandAutoRun);
    EXPECT_TRUE(AutoRunOnLoad);
    EXPECT_EQ(SendMessageW(AutoRunCheckbox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(MenuState(CommandAutoRun) & MF_CHECKED);
    EXPECT_EQ(Text(StatusLine), L"Auto-Run enabled for the next launch.");
    // A default of -1 tells a missing key apart from a stored 0.
    EXPECT_EQ(GetPrivateProfileIntW(L"General", L"AutoRunOnLoad", -1, SettingsIniPath.c_str()), 1);

    // Unchecked first, so the checkbox looks as a click would leave it; the control command must
    // then end with Auto-Run off in the menu as well.
    SendMessageW(AutoRunCheckbox, BM_SETCHECK, BST_UNCHECKED, 0);  // as a click leaves it
    Command(ControlAutoRun);
    EXPECT_FALSE(AutoRunOnLoad);
    EXPECT_FALSE(MenuState(CommandAutoRun) & MF_CHECKED);
    EXPECT_EQ(Text(StatusLine), L"Auto-Run disabled.");

    Command(CommandFullScreen);
    EXPECT_EQ(CurrentSettings.FullScreenOnPlay, 1);
    EXPECT_EQ(SendMessageW(FullScreenCheckbox, BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(MenuState(CommandFullScreen) & MF_CHECKED);
    EXPECT_EQ(GetPrivateProfileIntW(L"General", L"FullScreenOnPlay", -1, SettingsIniPath.c_str()), 1);
    EXPECT_EQ(Text(StatusLine), L"Auto-Run disabled.") << "full screen sets no status";
}

TEST_F(LauncherTest, GameKeysReachTheControllerOnlyWhileTheGameRuns) {
    // Key slot 5 sets bit 0x01 of heldKeys here; on key-up heldKeys clears while pressLatch keeps
    // the bit.
    const WPARAM a_key = static_cast<WPARAM>(CurrentSettings.KeyboardKeys[5]);
    KeyDown(a_key);  // no game: default processing
    SelectRom();
    Command(CommandRun);
    KeyDown(a_key);
    EXPECT_EQ(CurrentLiveGame->heldKeys, 0x01);
    SendMessageW(launcher_, WM_KEYUP, a_key, 0);
    EXPECT_EQ(CurrentLiveGame->heldKeys, 0x00);
    EXPECT_EQ(CurrentLiveGame->pressLatch, 0x01);
}

// Losing the focus or the activation must release every held key, or the game would keep the key
// down after its key-up went to another window; with PauseOnFocusLoss at 0 the game keeps running.
TEST_F(LauncherTest, HeldKeysAreReleasedWhenTheFocusOrTheActivationLeaves) {
    SelectRom();
    CurrentSettings.PauseOnFocusLoss = 0;
    Command(CommandRun);
    // Key slot 3 sets bit 0x80 of heldKeys.
    const WPARAM right = static_cast<WPARAM>(CurrentSettings.KeyboardKeys[3]);
    HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    SetFocus(launcher_);
    KeyDown(right);
    ASSERT_EQ(CurrentLiveGame->heldKeys, 0x80);
    SetFocus(other);  // its key-up goes to the other window
    EXPECT_EQ(CurrentLiveGame->heldKeys, 0x00) << "released with the focus";
    SetFocus(launcher_);
    KeyDown(right);
    ASSERT_EQ(CurrentLiveGame->heldKeys, 0x80);
    SendMessageW(launcher_, WM_ACTIVATEAPP, FALSE, 0);  // another program was activated
    EXPECT_EQ(CurrentLiveGame->heldKeys, 0x00) << "released with the activation";
    EXPECT_FALSE(IsGamePaused()) << "PauseOnFocusLoss is off";
    DestroyWindow(other);
}

// WM_KILLFOCUS pauses only when PauseOnFocusLoss is 1, and that pause also leaves the game view.
TEST_F(LauncherTest, LosingTheFocusPausesWhenAskedTo) {
    SelectRom();
    CurrentSettings.PauseOnFocusLoss = 0;
    Command(CommandRun);
    SendMessageW(launcher_, WM_KILLFOCUS, 0, 0);
    EXPECT_FALSE(IsGamePaused());
    CurrentSettings.PauseOnFocusLoss = 1;
    SendMessageW(launcher_, WM_KILLFOCUS, 0, 0);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_FALSE(InGameView);
}

// The least tracking size is 900 by 580; the status line is 24 narrower than the client, and the
// placeholder fills everything below the strip.
TEST_F(LauncherTest, TheWindowKeepsItsMinimumSizeAndLaysOutTheStrip) {
    MINMAXINFO info{};
    SendMessageW(launcher_, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 900);
    EXPECT_EQ(info.ptMinTrackSize.y, 580);
    RECT client{}, status{}, placeholder{};
    GetClientRect(launcher_, &client);
    GetWindowRect(StatusLine, &status);
    GetWindowRect(GamePlaceholder, &placeholder);
    EXPECT_EQ(status.right - status.left, client.right - 24);
    EXPECT_EQ(placeholder.bottom - placeholder.top, client.bottom - kLauncherStripHeight);
}

// The launcher prefers 1024 by 820, centred, shrunk to the work area but never below 900 by 580.
// For 1920 by 1040: left (1920 - 1024) / 2 = 448, top (1040 - 820) / 2 = 110. With a task bar the
// height is 740, the whole work area, and the left is (1280 - 1024) / 2 = 128. Below the least
// size, the rectangle starts at the work area's corner and overflows it.
TEST(LauncherFirstPlace, FitsTheWorkAreaButNotBelowTheLeastSize) {
    struct Case {
        RECT work_area;
        RECT place;
    };
    const Case cases[] = {
        {{0, 0, 1920, 1040}, {448, 110, 1472, 930}},  // room to spare: 1024 x 820, centred
        {{0, 0, 1024, 768}, {0, 0, 1024, 768}},        // as tall as the screen
        {{0, 30, 1280, 770}, {128, 30, 1152, 770}},    // a task bar above
        {{0, 0, 800, 600}, {0, 0, 900, 600}},          // narrower than the least width
        {{0, 0, 1024, 500}, {0, 0, 1024, 580}},        // lower than the least height
    };
    for (const Case& c : cases) {
        const RECT place = LauncherFirstPlace(c.work_area);
        EXPECT_TRUE(EqualRect(&place, &c.place))
            << c.work_area.right << " x " << c.work_area.bottom << ": " << place.left << ", " << place.top << ", "
            << place.right << ", " << place.bottom;
    }
}

// On the screen running the tests, the first place must lie wholly inside the work area.
TEST(LauncherFirstPlace, TheWholeLauncherShowsOnThisScreen) {
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    const RECT place = LauncherFirstPlace(area);
    EXPECT_GE(place.left, area.left);
    EXPECT_GE(place.top, area.top);
    EXPECT_LE(place.right, area.right);
    EXPECT_LE(place.bottom, area.bottom);
}

TEST_F(LauncherTest, TogglesThatCannotSaveSayWhereTheSettingsWereNotSaved) {
    // A directory at the path makes writing the file fail; the toggle still takes effect in
    // memory, and the status names the path.
    ASSERT_TRUE(CreateDirectoryW(SettingsIniPath.c_str(), nullptr));  // settings.ini cannot be written
    const std::wstring not_saved = L"The settings could not be saved to " + SettingsIniPath + L".";
    Command(CommandAutoRun);
    EXPECT_TRUE(AutoRunOnLoad);  // in force until the program ends
    EXPECT_EQ(Text(StatusLine), not_saved);
    // Cleared so the second check proves that the full-screen toggle wrote the message itself.
    SetWindowTextW(StatusLine, L"");
    Command(CommandFullScreen);
    EXPECT_EQ(CurrentSettings.FullScreenOnPlay, 1);
    EXPECT_EQ(Text(StatusLine), not_saved);
}

// A minimised window has a client area of 0 by 0; the layout must keep every side at least 1
// instead of 0 or a negative size.
TEST_F(LauncherTest, AMinimisedWindowLaysOutWithSidesOfOne) {
    ShowWindow(launcher_, SW_MINIMIZE);
    RECT client{};
    GetClientRect(launcher_, &client);
    ASSERT_EQ(client.right, 0) << "a minimised window has no client area";
    LayoutLauncher(launcher_);
    RECT placeholder{}, status{};
    GetWindowRect(GamePlaceholder, &placeholder);
    GetWindowRect(StatusLine, &status);
    EXPECT_EQ(placeholder.right - placeholder.left, 1);
    EXPECT_EQ(placeholder.bottom - placeholder.top, 1);
    EXPECT_EQ(status.right - status.left, 1);
}

// Exit and the close box must both end the game, destroy the launcher and post WM_QUIT with exit
// code 0.
TEST_F(LauncherTest, ExitAndCloseEndTheGameAndPostTheQuit) {
    for (int way = 0; way < 2; ++way) {
        // The first pass destroyed the launcher, so SetUp builds a fresh one for the second.
        if (way == 1) SetUp();
        SelectRom();
        Command(CommandRun);
        ASSERT_TRUE(IsGameRunning());
        if (way == 0)
            Command(CommandExit);
        else
            SendMessageW(launcher_, WM_CLOSE, 0, 0);
        EXPECT_FALSE(IsWindow(launcher_));
        EXPECT_EQ(CurrentLiveGame, nullptr);
        MSG quit{};
        EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
        EXPECT_EQ(quit.wParam, 0u);
    }
}

}  // namespace
