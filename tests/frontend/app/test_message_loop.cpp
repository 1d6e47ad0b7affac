// The message loop's routing: tool windows first, then the shortcut keys to
// the launcher, then the launcher's dialog keys; and the loop's end.
#include <vector>

#include "app/message_loop.h"
#include "game/core_adapter.h"
#include "game/live_game.h"
#include "launcher/fake_tools.h"
#include "launcher/globals.h"
#include "launcher/launcher_fixture.h"
#include "launcher/launcher_window.h"

namespace {

// A tool window that logs what reaches its procedure and closes on request.
std::vector<std::pair<HWND, UINT>> ToolLog;

// Logs a key-down by its key code and a close by its message, so tests can see which window the
// routing delivered to. WM_CLOSE destroys the window, and WM_DESTROY clears whichever global tool
// handle held it, so no global keeps a destroyed window.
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

// Registers the logging tool class for each test. TearDown destroys any tool still open before the
// launcher fixture's own teardown.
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
    // Tools are owned by the launcher and stored in the global handle the routing checks; each new
    // one is created in front of those opened earlier.
    HWND OpenTool(HWND* handle) {
        *handle = CreateWindowExW(0, L"KVXTestTool", L"tool", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 300, 200,
                                  launcher_, nullptr, GetModuleHandleW(nullptr), nullptr);
        return *handle;
    }
    // Hands one message straight to RouteMessage without queueing, so only the routing decides
    // where it goes.
    void Route(HWND target, UINT message, WPARAM wparam, LPARAM lparam = 0) {
        MSG m{target, message, wparam, lparam, 0, {0, 0}};
        RouteMessage(launcher_, &m);
    }
    // A key pressed and released on the focused window, its messages queued
    // and drained through the routing as the loop drains them.
    void Press(WPARAM key, bool alt = false) {
        HWND focus = GetFocus();
        // Bit 29 marks Alt held. The key-up flags add bits 30 and 31 (the key was down and is now
        // going up), and every message has a repeat count of 1.
        const LPARAM flags = alt ? LPARAM(1) << 29 : 0;
        PostMessageW(focus, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, flags | 1);
        PostMessageW(focus, alt ? WM_SYSKEYUP : WM_KEYUP, key, flags | LPARAM(0xC0000001));
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) RouteMessage(launcher_, &m);
    }
    // Returns the button's BST_ state, so tests can tell whether a key toggled a check box.
    LRESULT Check(HWND box) { return SendMessageW(box, BM_GETCHECK, 0, 0); }
};

// The first menu that opened, and a timer that closes every menu.
HMENU OpenedPopup = nullptr;

// Keeps the menu handle of the first WM_INITMENUPOPUP sent on this thread; later popups leave it
// unchanged.
LRESULT CALLBACK WatchMenus(int code, WPARAM wparam, LPARAM lparam) {
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lparam);
    if (code == HC_ACTION && call->message == WM_INITMENUPOPUP && !OpenedPopup)
        OpenedPopup = reinterpret_cast<HMENU>(call->wParam);
    return CallNextHookEx(nullptr, code, wparam, lparam);
}

// Ends any open menu, so the modal menu loop started by Alt and a letter gives control back to the
// test.
void CALLBACK CloseMenus(HWND, UINT, UINT_PTR, DWORD) { EndMenu(); }

// Escape closes the tool window in front in z order, whatever window the key was for. Only with no
// tool left does the launcher get it and leave the game view.
TEST_F(Routing, EscapeClosesTheToolWindowInFront) {
    SelectRom();
    Command(CommandRun);
    HWND settings = OpenTool(&SettingsWindow);
    HWND information = OpenTool(&InformationWindow);
    HWND bindings = OpenTool(&BindingsWindow);  // opened last: in front
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(bindings));
    EXPECT_TRUE(IsWindow(information));
    EXPECT_TRUE(IsWindow(settings));
    EXPECT_TRUE(InGameView) << "the launcher never saw that Escape";
    // Brings settings to the top without activating it, so the next Escape, aimed at information,
    // shows that z order picks the window to close.
    SetWindowPos(settings, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Route(information, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(settings)) << "the one in front, whichever window the key was for";
    EXPECT_TRUE(IsWindow(information));
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(IsWindow(information));
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    EXPECT_FALSE(InGameView) << "with no tool window left, Escape pauses";
}

// While a capture is active, Escape, Tab and F5 all reach the focused tool window's procedure
// unchanged: no window closes and F5 never becomes the launcher's Bindings shortcut.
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

// F5 opens Bindings and F4 opens Settings even when the key was for a launcher control. F9 opens
// neither.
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

// In the game view, Tab bound to A sets bit 0 of heldKeys, and focus stays on the launcher window
// rather than moving to a control.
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

// Tab moves focus between the information window's two tab stops, text to Close and back, while
// Tab in the launcher moves only among the launcher's controls.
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

// For each letter the hook records the first popup and a 100 ms timer closes it. The popup must be
// the File (0) or Settings (1) submenu, and the check box and the Settings button that share those
// letters must not act.
TEST_F(Routing, AltAndALetterOpensTheMenuOfThatMnemonic) {
    const LRESULT full_screen = Check(FullScreenCheckbox);
    const struct {
        WPARAM key;
        int menu;
    } cases[] = {{'F', 0}, {'S', 1}};
    for (const auto& c : cases) {
        OpenedPopup = nullptr;
        SetFocus(BrowseRunButton);
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, WatchMenus, nullptr, GetCurrentThreadId());
        const UINT_PTR closer = SetTimer(nullptr, 0, 100, CloseMenus);
        // The menu's modal loop runs inside this call until the timer's EndMenu returns control.
        Press(c.key, true);
        KillTimer(nullptr, closer);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(OpenedPopup, GetSubMenu(LauncherMenu, c.menu)) << char(c.key);
    }
    EXPECT_EQ(Check(FullScreenCheckbox), full_screen) << "Alt+F is the File menu's, not the check box's";
    EXPECT_EQ(FakeTools.settings, 0) << "Alt+S is the Settings menu's, not the button's";
}

// Plain letters, including the mnemonic ones, press nothing: no tool opens, Run does not start and
// both check boxes keep their state.
TEST_F(Routing, APlainLetterPressesNoButtonOrCheckBox) {
    SelectRom();
    const LRESULT full_screen = Check(FullScreenCheckbox);
    const LRESULT auto_run = Check(AutoRunCheckbox);
    for (WPARAM key : {'A', 'B', 'C', 'F', 'P', 'R', 'S'}) {
        SetFocus(BrowseRunButton);
        Press(key);
    }
    EXPECT_EQ(FakeTools.audio, 0);
    EXPECT_EQ(FakeTools.settings, 0);
    EXPECT_EQ(FakeTools.bindings, 0);
    EXPECT_EQ(CurrentLiveGame, nullptr) << "no Run";
    EXPECT_EQ(Check(FullScreenCheckbox), full_screen);
    EXPECT_EQ(Check(AutoRunCheckbox), auto_run);
}

// With focus on a control, Space still toggles a check box and Enter still presses the Run button.
TEST_F(Routing, SpaceAndEnterStillWorkTheLaunchersControls) {
    SelectRom();
    SetFocus(FullScreenCheckbox);
    const LRESULT full_screen = Check(FullScreenCheckbox);
    Press(VK_SPACE);
    EXPECT_NE(Check(FullScreenCheckbox), full_screen);

    SetFocus(BrowseRunButton);
    Press(VK_RETURN);
    EXPECT_NE(CurrentLiveGame, nullptr) << "Enter pressed Run";
}

// The ROM-less core refuses the frame that OnFrameTimer runs, and the game must stop as on a trap:
// one error box, the launcher view and menu back, the box text in the status line, Play disabled
// and Run enabled.
TEST_F(Routing, AGameAFailedFrameStoppedShowsInTheLauncherViewAndStartsOnlyAfresh) {
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(InGameView);
    // A machine without its ROM refuses the frame, as a trapped one stops.
    CoreHandle* attached = CurrentLiveGame->core;
    CurrentLiveGame->core = CoreHandleCreate();
    // The old core is destroyed only after the game holds the new one.
    CoreHandleDestroy(attached);
    CurrentLiveGame->deadline = 0;
    OnFrameTimer();
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, L"Korvex static-core error");
    EXPECT_FALSE(InGameView);
    EXPECT_EQ(GetMenu(launcher_), LauncherMenu);
    EXPECT_TRUE(IsWindowVisible(StatusLine));
    EXPECT_EQ(Text(StatusLine), boxes_.Boxes()[0].Text) << "the trap in the status line";
    EXPECT_FALSE(IsWindowEnabled(PlayPauseButton));
    EXPECT_TRUE(IsWindowEnabled(BrowseRunButton));
    EXPECT_TRUE(MenuState(CommandPlay) & MF_GRAYED);
    EXPECT_FALSE(MenuState(CommandRun) & MF_GRAYED);

    // While stopped, Escape, Play and the Play/Pause control keep the same game object, leave it
    // paused and never return to the game view.
    LiveGame* stopped = CurrentLiveGame;
    Route(launcher_, WM_KEYDOWN, VK_ESCAPE);
    Command(CommandPlay);
    Command(ControlPlayPause);
    EXPECT_TRUE(IsGamePaused());
    EXPECT_FALSE(InGameView);
    EXPECT_EQ(CurrentLiveGame, stopped);

    // F7 reaches Run from the launcher, which gives a game that is neither trapped nor paused and
    // shows the game view.
    Route(launcher_, WM_KEYDOWN, VK_F7);
    ASSERT_NE(CurrentLiveGame, nullptr);
    EXPECT_FALSE(IsGameTrapped()) << "Run starts the game afresh";
    EXPECT_FALSE(IsGamePaused());
    EXPECT_TRUE(InGameView);
}

TEST_F(Routing, AFrameTimerThatCannotBeArmedPausesWithAMessage) {
    SelectRom();
    Command(CommandRun);
    ASSERT_TRUE(InGameView);
    // With no counter frequency, no deadline can be worked out, so the tick pauses the game and
    // shows the "Play" message instead of running.
    CurrentLiveGame->counterFrequency = 0;  // no deadline can be armed from it
    OnFrameTimer();
    EXPECT_TRUE(IsGamePaused());
    EXPECT_FALSE(InGameView);
    ASSERT_EQ(boxes_.Boxes().size(), 1u);
    EXPECT_EQ(boxes_.Boxes()[0].Caption, L"Play");
    EXPECT_EQ(boxes_.Boxes()[0].Text, L"The emulation frame timer could not be armed. The game is paused.");
}

TEST_F(Routing, AFailedWaitEndsTheLoopWithAFailureCode) {
    SelectRom();
    Command(CommandRun);
    CloseHandle(CurrentLiveGame->frameTimer);
    // The wait in the loop fails on a handle that is not open, and RunMessageLoop returns nonzero.
    // The field is cleared afterwards so the false value is not used again.
    CurrentLiveGame->frameTimer = reinterpret_cast<HANDLE>(INT_PTR(0x7FFFFFF0));  // no such handle
    EXPECT_NE(RunMessageLoop(launcher_), 0);
    CurrentLiveGame->frameTimer = nullptr;
}

TEST_F(Routing, AQuitEndsTheLoopAndLeavesLaterMessagesQueued) {
    // RunMessageLoop returns the quit's wParam, 7, and must not handle the About command posted
    // after it; that command is still queued.
    PostThreadMessageW(GetCurrentThreadId(), WM_QUIT, 7, 0);  // queued in order, unlike PostQuitMessage
    PostMessageW(launcher_, WM_COMMAND, CommandAbout, 0);
    EXPECT_EQ(RunMessageLoop(launcher_), 7);
    EXPECT_EQ(FakeTools.information, 0);
    MSG later{};
    EXPECT_TRUE(PeekMessageW(&later, launcher_, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

// Read by the timer callback below, which cannot take arguments from the test.
uint64_t FramesAtStart = 0;
int Checks = 0;

// Ends the loop once the game has run a frame, or after about five seconds.
void CALLBACK QuitOnceAFrameRan(HWND, UINT, UINT_PTR, DWORD) {
    // Checked every 50 ms, so 100 checks make about five seconds. Either way it posts quit code 3,
    // the value the test expects the loop to return.
    if (CurrentLiveGame->core->LastFrameNumber > FramesAtStart || ++Checks > 100) PostQuitMessage(3);
}

// Only the game's own frame timer can move LastFrameNumber here, so an increase shows the loop ran
// a frame from it.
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

// With no game there is no frame timer, and OnFrameTimer must return without a game to act on.
TEST(FrameTimerQuery, NoGameHasNoTimer) {
    CurrentLiveGame = nullptr;
    EXPECT_EQ(CurrentFrameTimer(), nullptr);
    OnFrameTimer();
}

}  // namespace
