// One gamepad read through SDL per record: the pad is opened (preferring the
// kind that was open before), polled once per unpaused tick, closed when it
// goes away and looked for again every 60th poll; its inputs become bits of
// the controller byte through the eight configured actions.
#pragma once

#include <cstddef>
#include <cstdint>

#include <SDL3/SDL.h>

// The pad input that drives one controller action (values 1 to 20; any
// other value is never pressed).
enum GamepadInputCode : int32_t {
    GamepadDpadUp = 1,
    GamepadDpadDown = 2,
    GamepadDpadLeft = 3,
    GamepadDpadRight = 4,
    GamepadLeftStickUp = 5,
    GamepadLeftStickDown = 6,
    GamepadLeftStickLeft = 7,
    GamepadLeftStickRight = 8,
    GamepadSouth = 9,
    GamepadEast = 10,
    GamepadWest = 11,
    GamepadNorth = 12,
    GamepadLeftShoulder = 13,
    GamepadRightShoulder = 14,
    GamepadLeftTrigger = 15,
    GamepadRightTrigger = 16,
    GamepadStart = 17,
    GamepadBack = 18,
    GamepadLeftStickPress = 19,
    GamepadRightStickPress = 20,
};

constexpr size_t kGamepadGuidBytes = 64;
constexpr uint32_t kGamepadReconnectPolls = 60;

struct GamepadInput {
    SDL_Gamepad* Pad;
    uint32_t Active;              // holds a reference on SDL's gamepad subsystem
    uint32_t Slot;                // 0 or 1: its entry in OpenGamepadBySlot
    uint32_t ReconnectCountdown;  // polls left before the next open attempt
    uint32_t AxisLatch;           // bit n: axis input code n counts as pressed
    char PreferredGuid[kGamepadGuidBytes];  // UTF-8, NUL-terminated; empty: none
};

// Active records; the gamepad subsystem runs while it is not 0.
extern uint32_t GamepadSubsystemRefs;
// The instance id each slot's record holds open (0: none).
extern SDL_JoystickID OpenGamepadBySlot[2];

// Controller bits of the actions Up, Down, Left, Right, B, A, Start, Select.
extern const uint8_t GamepadActionBits[8];

void InitGamepad(GamepadInput* input, const wchar_t* mapping_path, uint32_t slot, const wchar_t* preferred_guid);
void OpenPreferredGamepad(GamepadInput* input);
void PollGamepad(GamepadInput* inputs, size_t count);
uint32_t ReadGamepadButtons(GamepadInput* input, const int32_t* actions, int32_t deadzone_percent);
bool GamepadInputPressed(GamepadInput* input, int32_t code, int32_t deadzone_percent);
// Press above the press threshold, release at or below the lower release
// threshold; `code` is the latch bit.
bool AxisPressed(GamepadInput* input, uint32_t code, int32_t value, int32_t deadzone_percent);
void CloseGamepadInput(GamepadInput* input);
void DefaultGamepadActions(int32_t* actions);

// The two thresholds a deadzone percentage gives.
struct AxisThresholds {
    int32_t Press;
    int32_t Release;
};
AxisThresholds AxisThresholdsFor(int32_t deadzone_percent);
