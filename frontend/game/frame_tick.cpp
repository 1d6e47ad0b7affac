/*
 * Paces the core on the performance counter. Each tick runs every frame whose deadline has passed,
 * at most four, and moves the deadline one period for each completed frame. It then copies the
 * picture, pumps audio and presents. Keyboard messages fill heldKeys and pressLatch, which are
 * merged with the gamepad bits into each frame's controller byte. A failed frame pauses the game,
 * marks it trapped and reports once.
 */
#include "game/frame_tick.h"

#include <cwchar>

#include "game/audio_pump.h"
#include "game/frame_clock.h"
#include "game/live_game.h"

namespace {

constexpr int kMaxFramesPerTick = 4;
// These buttons are latched on key-down, so a tap shorter than one frame still reaches a frame.
constexpr uint8_t kLatchedButtons = 0x0F;  // A, B, Select, Start

// Controller bits of the KeyboardKeys entries: Up, Down, Left, Right, B, A,
// Start, Select.
constexpr uint8_t kKeyBits[ControllerActionCount] = {0x10, 0x20, 0x40, 0x80, 0x02, 0x01, 0x08, 0x04};

void ShowTrapReport(LiveGame* game) {
    wchar_t text[384] = {};
    TrapReportText(game, text, 384);
    MessageBoxW(game->launcherWindow, text, L"Korvex static-core error", MB_ICONERROR);
}

void CopyPicture(LiveGame* game) {
    if (CoreHandleCopyFrame(game->core, game->picture, kIndexPictureBytes, &game->pictureInfo))
        UploadFrame(&game->video, game->picture, static_cast<int>(game->pictureInfo.Width),
                    static_cast<int>(game->pictureInfo.Height));
}

}  // namespace

void TrapReportText(LiveGame* game, wchar_t* text, int capacity) {
    const int kind = CoreHandleTrapKind(game->core);
    swprintf(text, size_t(capacity), L"The Korvex static core stopped at frame %llu. Trap: %hs; PC $%04X.",
             static_cast<unsigned long long>(CoreHandleFrameNumber(game->core)), CoreHandleTrapName(kind),
             static_cast<unsigned>(CoreHandlePc(game->core)));
}

uint8_t ControllerByte(uint8_t keys, uint8_t pad) {
    uint8_t byte = keys | pad;
    // Example: Up 0x10 with Down 0x20 gives 0x30, and the mask 0xCF clears both while keeping the
    // other six bits.
    if ((byte & 0x30) == 0x30) byte &= 0xCF;
    if ((byte & 0xC0) == 0xC0) byte &= 0x3F;
    return byte;
}

bool ArmFrameTimer(LiveGame* game) {
    double now = 0.0;
    if (!game || !game->frameTimer || game->counterFrequency <= 0 || !ReadFrameCounter(&now)) return false;
    const double diff = game->deadline - now;
    int64_t due = 1;
    if (diff > 0) {
        // Counter ticks become 100 ns units, rounded up: at 10,000,000 ticks a second, 166,389.5
        // ticks left give 166,390 units. A deadline already passed, or a remainder below one unit,
        // arms for one unit.
        due = static_cast<int64_t>(diff * 10000000.0 / static_cast<double>(game->counterFrequency) + 0.999999);
        if (due < 1) due = 1;
    }
    LARGE_INTEGER relative{};
    // A negative value makes SetWaitableTimer count relative to now.
    relative.QuadPart = -due;
    return SetWaitableTimer(game->frameTimer, &relative, 0, nullptr, nullptr, FALSE) != 0;
}

bool RunFrameTick(LiveGame* game) {
    SDL_PumpEvents();
    const double period = FramePeriod(game->counterFrequency);
    double now = 0.0;
    ReadFrameCounter(&now);
    if (game->paused) {
        game->deadline = now + period;
        PumpAudio(game);
        return false;
    }

    PollGamepad(&game->gamepad, 1);
    uint8_t pad = 0;
    // InputSource 0 reads no gamepad and 1 ignores the keyboard; any other value merges both.
    if (game->settings.InputSource != 0)
        pad = static_cast<uint8_t>(ReadGamepadButtons(&game->gamepad, game->settings.GamepadActions,
                                                      game->settings.GamepadDeadzonePercent));

    // Example: ten periods behind, four frames run and the deadline is still six behind, so it
    // jumps to one period from now; five behind leaves one frame for the next tick.
    int frames = 0;
    bool stopped = false;
    while (now >= game->deadline && frames < kMaxFramesPerTick) {
        const uint8_t keys = game->settings.InputSource == 1 ? 0 : (game->heldKeys | game->pressLatch);
        run_result result{};
        if (!CoreHandleRunFrame(game->core, ControllerByte(keys, pad), 0, 0, &result)) {
            // A failed frame freezes the game: keys are let go and sound is paused. The report
            // shows only once, until a snapshot load clears trapReported.
            game->paused = true;
            game->trapped = true;
            game->heldKeys = 0;
            PauseAudioOutput(&game->audio);
            if (!game->trapReported) {
                game->trapReported = true;
                ShowTrapReport(game);
                // The report is modal: a game closed while it showed is gone.
                if (CurrentLiveGame != game) return true;
            }
            stopped = true;
            break;
        }
        game->pressLatch = 0;
        game->deadline += period;
        ++frames;
    }
    // A long stall: drop the backlog rather than race to catch it up.
    if (frames == kMaxFramesPerTick && now >= game->deadline + kMaxFramesPerTick * period)
        game->deadline = now + period;

    if (frames > 0 && game->core) CopyPicture(game);
    PumpAudio(game);
    PresentFrame(&game->video, game->settings.IntegerScale, game->settings.CorrectAspect);
    return stopped;
}

void TogglePause() {
    LiveGame* game = CurrentLiveGame;
    if (!game) return;
    game->paused = !game->paused;
    if (game->paused) {
        // Key messages are ignored while paused, so a key-up during the pause would be lost and
        // the key would stay down.
        game->heldKeys = 0;
        game->pressLatch = 0;
        PauseAudioOutput(&game->audio);
    } else {
        double now = 0.0;
        ReadFrameCounter(&now);
        // Resuming restarts the clock from now, so the paused time is not run as a backlog.
        game->deadline = now + FramePeriod(game->counterFrequency);
        ResumeAudioOutput(&game->audio);
    }
}

void ApplyKeyToController(UINT message, WPARAM key) {
    LiveGame* game = CurrentLiveGame;
    if (!game || game->paused || (message != WM_KEYDOWN && message != WM_KEYUP)) return;
    uint8_t bits = 0;
    for (int i = 0; i < ControllerActionCount; ++i)
        if (game->settings.KeyboardKeys[i] == static_cast<int32_t>(key)) bits |= kKeyBits[i];
    if (bits == 0) return;
    if (message == WM_KEYDOWN) {
        // Only a latched button not already held latches, so key repeat does not press it again.
        game->pressLatch |= bits & kLatchedButtons & static_cast<uint8_t>(~game->heldKeys);
        game->heldKeys |= bits;
    } else {
        game->heldKeys &= static_cast<uint8_t>(~bits);
    }
}

void ReleaseGameKeys() {
    if (CurrentLiveGame) CurrentLiveGame->heldKeys = 0;
}

void RefreshPicture(LiveGame* game) {
    if (game && game->core) CopyPicture(game);
}

void PumpAudio(LiveGame* game) {
    if (!game || !game->settings.AudioEnabled) return;
    // The filter state lives in the game record, so the filters carry on from one pump to the
    // next.
    PumpCoreAudio(&game->audio, game->core,
                  AudioFilterState{&game->filterPrevious, &game->filterHighPass, &game->filterLowPass});
}
