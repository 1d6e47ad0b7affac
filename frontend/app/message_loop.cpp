#include "app/message_loop.h"

#include "game/frame_tick.h"
#include "game/live_game.h"
#include "launcher/game_view.h"
#include "launcher/globals.h"
#include "launcher/launcher_window.h"

namespace {

// Keys, mouse, raw input, touch, pointer, posted and sent messages, timers,
// paint and hot keys; the MinGW headers' QS_ALLINPUT lacks touch and pointer.
constexpr DWORD kWakeMask = 0x1CFF;

// The program's exit code when the loop ends because its wait failed.
constexpr int kWaitFailedExitCode = 1;

bool IsShortcutKeyDown(const MSG& message) {
    return message.message == WM_KEYDOWN &&
           (message.wParam == VK_ESCAPE || (message.wParam >= VK_F1 && message.wParam <= VK_F8));
}

}  // namespace

HANDLE CurrentFrameTimer() {
    return CurrentLiveGame ? CurrentLiveGame->frameTimer : nullptr;
}

void OnFrameTimer() {
    if (!CurrentLiveGame || !CurrentLiveGame->frameTimer) return;
    LiveGame* game = CurrentLiveGame;
    const bool stopped = RunFrameTick(game);
    // Read again: the tick's trap report is modal, and the game can end in it.
    if (CurrentLiveGame != game) return;
    if (stopped) {
        wchar_t text[384] = {};
        TrapReportText(game, text, 384);
        ShowStoppedGame(game->launcherWindow, text);
    }
    // A timer that cannot be armed would never tick again.
    if (!ArmFrameTimer(game)) StopForFrameTimer(game->launcherWindow);
}

void RouteMessage(HWND launcher, MSG* message) {
    for (HWND* tool : {&InformationWindow, &SettingsWindow, &AudioWindow, &BindingsWindow})
        if (*tool && ToolWindowKeys(*tool, message)) return;
    if (IsShortcutKeyDown(*message)) {
        SendMessageW(launcher, WM_KEYDOWN, message->wParam, message->lParam);
        return;
    }
    if (!InGameView && ToolWindowKeys(launcher, message)) return;
    TranslateMessage(message);
    DispatchMessageW(message);
}

int RunMessageLoop(HWND launcher) {
    MSG message{};
    bool running = true;
    while (running) {
        HANDLE timer = CurrentFrameTimer();
        const DWORD result = MsgWaitForMultipleObjectsEx(timer ? 1 : 0, timer ? &timer : nullptr, INFINITE,
                                                         kWakeMask, MWMO_INPUTAVAILABLE);
        if (result == WAIT_FAILED) return kWaitFailedExitCode;
        const bool tick_due = timer && result == WAIT_OBJECT_0;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                running = false;
                break;
            }
            RouteMessage(launcher, &message);
        }
        // A game stopped or restarted during the drain gets no tick now.
        if (tick_due && CurrentFrameTimer() == timer) OnFrameTimer();
    }
    return static_cast<int>(static_cast<uint32_t>(message.wParam));
}
