// The frame clock and the tick: a deadline on the performance counter, a
// waitable timer armed for it, and the tick that runs the core frames due
// (at most four), feeds them the controller byte and passes picture and
// sound on.
#pragma once

#include <windows.h>

#include <cstdint>

struct LiveGame;

// Arms the game's timer for its deadline, rounded up to 100 ns; false when
// it cannot.
bool ArmFrameTimer(LiveGame* game);
// True when a frame of this tick failed and stopped the game.
bool RunFrameTick(LiveGame* game);
// The report of the failed frame that stopped the game: the core's frame
// number, trap name and program counter.
void TrapReportText(LiveGame* game, wchar_t* text, int capacity);
// Pauses or resumes CurrentLiveGame; a resumed game's first frame comes one
// period later.
void TogglePause();
// The launcher's WM_KEYDOWN / WM_KEYUP of a game key.
void ApplyKeyToController(UINT message, WPARAM key);
// Lets go of every key held for CurrentLiveGame: a key released while
// another window had the keyboard sends no key-up here.
void ReleaseGameKeys();
// Copies the core's picture and converts it; presents nothing.
void RefreshPicture(LiveGame* game);
// Moves every sample the core holds into the game's audio output.
void PumpAudio(LiveGame* game);

// The controller byte for one frame: Up with Down, and Left with Right,
// pressed together are both dropped.
uint8_t ControllerByte(uint8_t keys, uint8_t pad);
