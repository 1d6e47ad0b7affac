// The message loop's routing: tool windows first, then the shortcut keys to
// the launcher, then the launcher's dialog keys; and the loop's end.
#include <vector>

#include "app/message_loop.h"
#include "game/live_game.h"
#include "launcher/fake_tools.h"
#include "launcher/globals.h"
#include "launcher/launcher_fixture.h"
#include "launcher/launcher_window.h"

namespace {

// A tool window that logs what reaches its procedure and closes on request.
std::vector<std::pair<HWND, UINT>> ToolLog;

LRESULT CALLBACK ToolProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_CLOSE || message == WM_KEYDOWN) ToolLog.emplace_back(window, message == WM_KEYDOWN ? UINT(wparam) : message);
    if (message == WM_CLOSE) {
        DestroyWindow(window);
        return 0;
    }
    if (message == WM_DESTROY) {
        for (HWND* tool : {&InformationWindow, &SettingsWindow, &AudioWindow, &BindingsWindow})
            if (*tool == window) *tool = nullptr;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}

class Routing : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        ToolLog.clear();
        WNDCLASSW wc{};
        wc.lpfnWndProc = ToolProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KVXTestTool";
        RegisterClassW(&wc);
    }
    void TearDown() override {
        for (HWND* tool : {&InformationWindow, &SettingsWindow, &AudioWindow, &BindingsWindow})
            if (*tool) DestroyWindow(*tool);
        LauncherTest::TearDown();
    }
    HWND OpenTool(HWND* handle) {
        *handle = CreateWindowExW(0, L"KVXTestTool", L"tool", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 200,
                                  launcher_, nullptr, GetModuleHandleW(nullptr), nullptr);
        return *handle;
    }
    void Route(HWND target, UINT message, WPARAM wparam, LPARAM lparam = 0) {
        MSG m{target, message, wparam, lparam, 0, {0, 0}};
        RouteMessage(launcher_, &m);
    }
};

TEST_F(Routing, EscapeClosesTheFirstOpenToolWindowInTheLoopsOrder) {
    SelectRom();
    Command(CommandRun);
    HWND settings = OpenTool(&SettingsWindow);
    HWND information = OpenTool(&InformationWindow);
    HWND bindings = OpenTool(&BindingsWindow);
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(information));
    EXPECT_TRUE(IsWindow(settings));
    EXPECT_TRUE(InGameView) << "the launcher never saw that Escape";
    Route(bindings, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(settings)) << "whichever window the key was for";
    EXPECT_TRUE(IsWindow(bindings));
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(bindings));
    EXPECT_FALSE(InGameView) << "with no tool window left, Escape pauses";
}

TEST_F(Routing, ACaptureTakesEscapeAndTabBeforeAnyToolWindowSeesThem) {
    HWND information = OpenTool(&InformationWindow);
    HWND bindings = OpenTool(&BindingsWindow);
    FakeTools.capture_active = true;
    Route(bindings, WM_KEYDOWN, VK_ESCAPE);
    Route(bindings, WM_KEYDOWN, VK_TAB);
    Route(bindings, WM_KEYDOWN, VK_F5);
    EXPECT_TRUE(IsWindow(information));
    EXPECT_TRUE(IsWindow(bindings));
    const std::vector<std::pair<HWND, UINT>> expected = {
        {bindings, VK_ESCAPE}, {bindings, VK_TAB}, {bindings, VK_F5}};
    EXPECT_EQ(ToolLog, expected);
    EXPECT_EQ(FakeTools.bindings, 0) << "F5 went to the capture, not the launcher";
}

TEST_F(Routing, ShortcutsReachTheLauncherWhereverTheFocusIs) {
    Route(PlayPauseButton, WM_KEYDOWN, VK_F5);
    Route(StatusLine, WM_KEYDOWN, VK_F4);
    EXPECT_EQ(FakeTools.bindings, 1);
    EXPECT_EQ(FakeTools.settings, 1);
    Route(PlayPauseButton, WM_KEYDOWN, VK_F9);  // not a shortcut
    EXPECT_EQ(FakeTools.bindings + FakeTools.settings, 2);
}

TEST_F(Routing, AShortcutPressedInsideAToolWindowStaysThere) {
    HWND settings = OpenTool(&SettingsWindow);
    Route(settings, WM_KEYDOWN, VK_F5);
    EXPECT_EQ(FakeTools.bindings, 0);
    const std::vector<std::pair<HWND, UINT>> expected = {{settings, VK_F5}};
    EXPECT_EQ(ToolLog, expected) << "the tool window's own keyboard handling took it";
}

TEST_F(Routing, InTheGameViewTabIsAGameKeyNotNavigation) {
    CurrentSettings.KeyboardKeys[5] = VK_TAB;  // A
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(InGameView);
    Route(launcher_, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(CurrentLiveGame->heldKeys, 0x01);
    EXPECT_EQ(GetFocus(), launcher_);
}

TEST_F(Routing, TabMovesBetweenTheLaunchersControlsInTheLauncherView) {
    SetFocus(BrowseRunButton);
    Route(BrowseRunButton, WM_KEYDOWN, VK_TAB);
    EXPECT_NE(GetFocus(), BrowseRunButton);
    EXPECT_TRUE(IsChild(launcher_, GetFocus()));
}

TEST_F(Routing, TabCyclesTheInformationWindowsTextAndButtonAndLeavesOtherWindowsAlone) {
    HWND information = OpenTool(&InformationWindow);
    HWND text = CreateWindowExW(0, L"EDIT", L"guide", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_MULTILINE | ES_READONLY,
                                0, 0, 200, 100, information, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND close = CreateWindowExW(0, L"BUTTON", L"&Close", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 120, 80, 30,
                                 information, reinterpret_cast<HMENU>(INT_PTR(1)), GetModuleHandleW(nullptr), nullptr);
    SetFocus(text);
    Route(text, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), close);
    Route(close, WM_KEYDOWN, VK_TAB);
    EXPECT_EQ(GetFocus(), text);

    SetFocus(BrowseRunButton);
    Route(BrowseRunButton, WM_KEYDOWN, VK_TAB);
    EXPECT_TRUE(IsChild(launcher_, GetFocus())) << "Tab in the launcher stays in the launcher";
    EXPECT_NE(GetFocus(), BrowseRunButton);
}

TEST_F(Routing, AQuitEndsTheLoopAndLeavesLaterMessagesQueued) {
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 7, 0);  // queued in order, unlike PostQuitMessage
    PostMessageW(launcher_, WM_COMMAND, CommandAbout, 0);
    EXPECT_EQ(RunMessageLoop(launcher_), 7);
    EXPECT_EQ(FakeTools.information, 0);
    MSG later{};
    EXPECT_TRUE(PeekMessageW(&later, launcher_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

uint64_t FramesAtStart = 0;
int Checks = 0;

// Ends the loop once the game has run a frame, or after about five seconds.
void CALLBACK QuitOnceAFrameRan(HWND, UINT, UINT_PTR, DWORD) {
    if (CurrentLiveGame->core->LastFrameNumber > FramesAtStart || ++Checks > 100) PostQuitMessage(3);
}

TEST_F(Routing, TheLoopTicksTheRunningGameOnItsTimer) {
    SelectRom();
    Command(CommandRun);
    ASSERT_NE(CurrentFrameTimer(), nullptr);
    FramesAtStart = CurrentLiveGame->core->LastFrameNumber;
    Checks = 0;
    const UINT_PTR check = SetTimer(nullptr, 0, 50, QuitOnceAFrameRan);
    EXPECT_EQ(RunMessageLoop(launcher_), 3);
    KillTimer(nullptr, check);
    EXPECT_GT(CurrentLiveGame->core->LastFrameNumber, FramesAtStart) << "a core frame ran from the timer";
}

TEST(FrameTimerQuery, NoGameHasNoTimer) {
    CurrentLiveGame = nullptr;
    EXPECT_EQ(CurrentFrameTimer(), nullptr);
    OnFrameTimer();
}

}  // namespace
