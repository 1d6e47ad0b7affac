// The one running game: its record, owned by the live window (a child of the
// launcher into which the picture is drawn) from the moment that window
// exists; the window's destruction releases everything and frees the record.
#pragma once

#include <windows.h>

#include <cstdint>

#include "game/core_adapter.h"
#include "media/audio_output.h"
#include "media/gamepad_input.h"
#include "media/video_presenter.h"
#include "rom/rom_image.h"
#include "settings/launcher_settings.h"

constexpr uint32_t kIndexPictureBytes = CORE_PICTURE_BYTES;

// The NTSC frame rate the game runs at.
constexpr double kFramesPerSecond = 60.0988138974405;

struct LiveGame {
    RomImage rom;
    CoreHandle* core;
    AudioOutput audio;
    VideoPresenter video;
    LauncherSettings settings;  // the copy taken when the game started
    GamepadInput gamepad;
    uint8_t picture[kIndexPictureBytes];  // the last index picture copied out
    FrameInfo pictureInfo;
    uint8_t heldKeys;    // controller bits of the bound keys now down
    uint8_t pressLatch;  // A, B, Select, Start pressed since the last completed frame
    int32_t filterPrevious;
    int32_t filterHighPass;
    int32_t filterLowPass;
    bool paused;
    bool trapReported;
    bool trapped;  // stopped by a failed frame: only a snapshot load lets it go on
    int64_t counterFrequency;  // performance-counter ticks per second
    double deadline;           // counter value at which the next frame is due
    HANDLE frameTimer;
    HWND liveWindow;
    HWND launcherWindow;
};

// The one running game; null when none runs.
extern LiveGame* CurrentLiveGame;

// Starts a game from the ROM at `rom_path`. On false nothing of the attempt
// remains and the reason is in `message` (cut to `capacity`), except when a
// game is current already: then the message is left untouched.
bool StartLiveGame(HWND launcher, const wchar_t* rom_path, wchar_t* message, int capacity);
// Destroys the running game's live window, which tears the game down.
void StopLiveGame();
bool IsGameRunning();
// True also when no game runs.
bool IsGamePaused();
// A failed frame stopped the running game; it is never resumed as it is.
bool IsGameTrapped();
// Places the live window; sides below 1 become 1.
void MoveLiveWindow(int x, int y, int width, int height);
LRESULT CALLBACK LiveWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
