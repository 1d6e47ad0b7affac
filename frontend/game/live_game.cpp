/*
 * Starts the single running game step by step: ROM load and exact check, core attach, counter
 * frequency, gamepad, optional audio, child window, video presenter and frame timer. When a step
 * fails, everything made so far is freed. The record is zeroed heap memory. Once CreateWindowExW
 * has passed it to WM_NCCREATE, LiveWindowProc keeps it in GWLP_USERDATA, and its WM_DESTROY
 * releases every resource and the record. From then on, failures and StopLiveGame only destroy the
 * window. CurrentLiveGame is set only after every step has succeeded.
 */
#include "game/live_game.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "common/program_paths.h"
#include "common/text_convert.h"
#include "game/frame_clock.h"
#include "game/frame_tick.h"
#include "rom/exact_rom.h"

// Missing from the MinGW headers.
#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

// Made by calloc and released by free: it must stay a plain record.
static_assert(std::is_trivial_v<LiveGame>);

namespace {

const wchar_t kLiveWindowClass[] = L"KVXModernLiveWindow";
HINSTANCE LiveWindowModule = nullptr;

void CopyMessage(wchar_t* message, int capacity, const wchar_t* text) {
    // lstrcpynW cuts the text to capacity units including the terminator; a null or empty buffer
    // is left alone.
    if (message && capacity > 0) lstrcpynW(message, text, capacity);
}

void RegisterLiveWindowClass() {
    if (!LiveWindowModule) LiveWindowModule = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = LiveWindowProc;
    wc.hInstance = LiveWindowModule;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    wc.lpszClassName = kLiveWindowClass;
    // The result is not checked: on a later start the class already exists and the earlier
    // registration stays in use.
    RegisterClassW(&wc);
}

HANDLE CreateFrameTimer() {
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    // When the high-resolution flag is refused, an ordinary timer is made instead; the result is
    // null only if both fail.
    if (!timer) timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    return timer;
}

LiveGame* GameOf(HWND window) {
    return reinterpret_cast<LiveGame*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

// Releases a record whose live window was never made; closing a record
// that holds nothing is harmless.
void FreeUnwindowedGame(LiveGame* game) {
    // No video presenter or frame timer exists yet when this runs, so neither is released here.
    CloseAudioOutput(&game->audio);
    CloseGamepadInput(&game->gamepad);
    CoreHandleDestroy(game->core);
    FreeRomImage(&game->rom);
    std::free(game);
}

}  // namespace

LiveGame* CurrentLiveGame = nullptr;

bool StartLiveGame(HWND launcher, const wchar_t* rom_path, wchar_t* message, int capacity) {
    if (CurrentLiveGame) return false;

    // Large (it holds the picture twice): on the heap, zeroed, never on the stack.
    LiveGame* game = static_cast<LiveGame*>(std::calloc(1, sizeof(LiveGame)));
    if (!game) return false;
    game->launcherWindow = launcher;
    if (AppliedSettingsValid)
        game->settings = AppliedSettings;
    else
        DefaultSettings(&game->settings);

    const std::string path = WideToUtf8(rom_path);
    char rom_message[256] = {};
    if (!LoadRomFile(path.c_str(), &game->rom, rom_message, sizeof rom_message) ||
        !CheckExactRom(&game->rom, rom_message, sizeof rom_message)) {
        CopyMessage(message, capacity, L"The selected file is not the required Korvex (USA) NES ROM.");
        FreeRomImage(&game->rom);
        std::free(game);
        return false;
    }

    game->core = CoreHandleCreate();
    if (!game->core || !CoreHandleAttachRom(game->core, &game->rom)) {
        CopyMessage(message, capacity, L"The Korvex static core could not reset.");
        CoreHandleDestroy(game->core);
        FreeRomImage(&game->rom);
        std::free(game);
        return false;
    }

    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    game->counterFrequency = frequency.QuadPart;
    // A zero frequency would make every frame period zero.
    if (game->counterFrequency <= 0) {
        CopyMessage(message, capacity, L"The high-resolution frame clock is unavailable.");
        CoreHandleDestroy(game->core);
        FreeRomImage(&game->rom);
        std::free(game);
        return false;
    }

    const std::wstring mapping = ProgramDirectory() + L"\\gamecontrollerdb.txt";
    InitGamepad(&game->gamepad, mapping.c_str(), 0, nullptr);

    std::memset(&game->audio, 0, sizeof game->audio);
    // With sound off, the audio record stays zeroed and unopened.
    if (game->settings.AudioEnabled) {
        wchar_t audio_message[384] = {};
        if (!OpenAudioOutput(&game->audio, game->settings.VolumePercent, game->settings.LatencyMs, audio_message,
                             384)) {
            CopyMessage(message, capacity, audio_message);
            FreeUnwindowedGame(game);
            return false;
        }
    }

    RegisterLiveWindowClass();
    // The window is created disabled, non-activating and 1 x 1 at (0, 80) until MoveLiveWindow
    // places it. The last argument reaches WM_NCCREATE as lpCreateParams, which ties the record to
    // the window.
    HWND window = CreateWindowExW(WS_EX_NOACTIVATE | WS_EX_NOPARENTNOTIFY, kLiveWindowClass, L"Korvex (NES)",
                                  WS_CHILD | WS_VISIBLE | WS_DISABLED | WS_CLIPSIBLINGS, 0, 80, 1, 1, launcher,
                                  nullptr, LiveWindowModule, game);
    if (!window) {
        CopyMessage(message, capacity, L"Could not create the game presentation surface.");
        FreeUnwindowedGame(game);
        return false;
    }

    // From here the window owns the record: its destruction releases all.
    wchar_t video_message[384] = {};
    if (!CreateVideoPresenter(&game->video, window, game->settings.VSync, video_message, 384)) {
        CopyMessage(message, capacity, video_message);
        // DestroyWindow runs WM_DESTROY, which frees the record, so game must not be touched after
        // it.
        DestroyWindow(window);
        return false;
    }

    game->frameTimer = CreateFrameTimer();
    // Only the arming's own counter read decides; this one just starts the clock.
    double now = 0.0;
    ReadFrameCounter(&now);
    // Example: at 10,000,000 ticks a second, the first frame is due about 166,392.6 ticks, one
    // period, after now.
    game->deadline = FramePeriod(game->counterFrequency) + now;
    // A null timer from CreateFrameTimer also fails here.
    if (!ArmFrameTimer(game)) {
        CopyMessage(message, capacity, L"The emulation frame timer could not be created.");
        DestroyWindow(window);
        return false;
    }

    // Samples already queued in the core are dropped, so output starts with the first frame's
    // sound.
    CoreHandleClearAudio(game->core);
    // The picture after the attach is shown before the first frame runs.
    if (CoreHandleCopyFrame(game->core, game->picture, kIndexPictureBytes, &game->pictureInfo))
        UploadFrame(&game->video, game->picture, static_cast<int>(game->pictureInfo.Width),
                    static_cast<int>(game->pictureInfo.Height));

    // It is set only now, so no failure path leaves it pointing at a freed record.
    CurrentLiveGame = game;
    if (game->settings.AudioEnabled) ResumeAudioOutput(&game->audio);
    ShowWindow(window, SW_SHOWNOACTIVATE);
    // The launcher keeps the keyboard; its key messages reach the game through
    // ApplyKeyToController.
    SetFocus(launcher);
    return true;
}

void StopLiveGame() {
    if (CurrentLiveGame && IsWindow(CurrentLiveGame->liveWindow)) DestroyWindow(CurrentLiveGame->liveWindow);
}

bool IsGameRunning() {
    return CurrentLiveGame && IsWindow(CurrentLiveGame->liveWindow);
}

bool IsGamePaused() {
    return !CurrentLiveGame || CurrentLiveGame->paused;
}

bool IsGameTrapped() {
    return CurrentLiveGame && CurrentLiveGame->trapped;
}

void MoveLiveWindow(int x, int y, int width, int height) {
    if (!CurrentLiveGame || !IsWindow(CurrentLiveGame->liveWindow)) return;
    MoveWindow(CurrentLiveGame->liveWindow, x, y, width < 1 ? 1 : width, height < 1 ? 1 : height, TRUE);
}

LRESULT CALLBACK LiveWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    LiveGame* game = GameOf(window);
    switch (message) {
    case WM_NCCREATE: {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
        // WM_NCCREATE is the first message that carries the record, so GameOf gave null until
        // here.
        game = static_cast<LiveGame*>(create->lpCreateParams);
        game->liveWindow = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(game));
        return DefWindowProcW(window, message, wparam, lparam);
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so the black brush is not painted over the picture.
        return 1;
    case WM_PAINT:
        if (!game) break;
        {
            PAINTSTRUCT paint;
            // BeginPaint and EndPaint validate the update region, so WM_PAINT is not sent again at
            // once.
            BeginPaint(window, &paint);
            PresentFrame(&game->video, game->settings.IntegerScale, game->settings.CorrectAspect);
            EndPaint(window, &paint);
        }
        return 0;
    case WM_SIZE:
        if (!game) break;
        PresentFrame(&game->video, game->settings.IntegerScale, game->settings.CorrectAspect);
        return 0;
    case WM_GETOBJECT:
        return 0;
    case WM_DESTROY:
        if (!game) break;
        // The timer is cancelled before its handle is closed; a start that failed before the timer
        // was made reaches here with none.
        if (game->frameTimer) {
            CancelWaitableTimer(game->frameTimer);
            CloseHandle(game->frameTimer);
        }
        CloseAudioOutput(&game->audio);
        DestroyVideoPresenter(&game->video);
        CloseGamepadInput(&game->gamepad);
        CoreHandleDestroy(game->core);
        FreeRomImage(&game->rom);
        // Cleared only if this record is current; a window destroyed during a failed start never
        // was.
        if (CurrentLiveGame == game) CurrentLiveGame = nullptr;
        std::free(game);
        // Later messages for this window, such as WM_NCDESTROY, find no record and go to
        // DefWindowProcW.
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        return 0;
    }
    return DefWindowProcW(window, message, wparam, lparam);
}
