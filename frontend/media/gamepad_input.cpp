/*
 * Each GamepadInput record holds one SDL gamepad. Records share the gamepad subsystem through the
 * GamepadSubsystemRefs count, and OpenGamepadBySlot keeps slots 0 and 1 from opening the same pad.
 * InitGamepad starts the subsystem for the first record, loads mappings and makes a first open
 * attempt. PollGamepad, called once per tick, refreshes every pad, closes pads that went and
 * retries the open on a countdown. ReadGamepadButtons maps the eight configured input codes to
 * controller bits, and stick and trigger inputs pass through a latch with two thresholds.
 * CloseGamepadInput undoes one InitGamepad.
 */
#include "media/gamepad_input.h"

#include <windows.h>

#include <cstring>

uint32_t GamepadSubsystemRefs = 0;
SDL_JoystickID OpenGamepadBySlot[2] = {0, 0};

// Indexed by action position, in the same order as the defaults in DefaultGamepadActions.
const uint8_t GamepadActionBits[8] = {0x10, 0x20, 0x40, 0x80, 0x02, 0x01, 0x08, 0x04};

namespace {

// The other slot's entry: a record in slot 0 looks at entry 1, any other at 0.
SDL_JoystickID OtherSlotPad(const GamepadInput* input) { return OpenGamepadBySlot[input->Slot == 0 ? 1 : 0]; }

void GuidText(SDL_JoystickID id, char (&text)[kGamepadGuidBytes]) {
    // The buffer is zero-filled and its last byte forced to NUL, so strcmp always stops inside it.
    // A 16-byte GUID needs 33 of the 64 bytes.
    std::memset(text, 0, sizeof text);
    SDL_GUIDToString(SDL_GetGamepadGUIDForID(id), text, int(sizeof text));
    text[sizeof text - 1] = '\0';
}

void ForgetSlotPad(const GamepadInput* input) {
    // A slot above 1 has no entry, so nothing is cleared for it.
    if (input->Slot <= 1) OpenGamepadBySlot[input->Slot] = 0;
}

}  // namespace

void InitGamepad(GamepadInput* input, const wchar_t* mapping_path, uint32_t slot, const wchar_t* preferred_guid) {
    if (!input) return;
    std::memset(input, 0, sizeof *input);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    // Only the first record starts the subsystem. If the start fails, the record stays zeroed with
    // Active 0, so every later call treats it as idle and its close gives back no reference.
    if (GamepadSubsystemRefs == 0 && !SDL_InitSubSystem(SDL_INIT_GAMEPAD)) return;

    input->Slot = slot;
    ++GamepadSubsystemRefs;
    input->Active = 1;
    if (preferred_guid && preferred_guid[0]) {
        char guid[kGamepadGuidBytes];
        // 0 when the text with its NUL does not fit in 64 bytes.
        if (WideCharToMultiByte(CP_UTF8, 0, preferred_guid, -1, guid, int(sizeof guid), nullptr, nullptr) > 0)
            std::memcpy(input->PreferredGuid, guid, sizeof guid);
    }

    // With events off, pad state is refreshed only by SDL_UpdateGamepads, which PollGamepad calls.
    SDL_SetGamepadEventsEnabled(false);
    if (mapping_path && mapping_path[0]) {
        char path[1040];
        // A UTF-8 path longer than the 1040-byte buffer converts to 0, and no mappings are loaded.
        if (WideCharToMultiByte(CP_UTF8, 0, mapping_path, -1, path, int(sizeof path), nullptr, nullptr) > 0)
            SDL_AddGamepadMappingsFromFile(path);
    }
    SDL_UpdateGamepads();
    OpenPreferredGamepad(input);
    // The next open attempt comes after kGamepadReconnectPolls polls.
    input->ReconnectCountdown = kGamepadReconnectPolls;
}

void OpenPreferredGamepad(GamepadInput* input) {
    if (!input || !input->Active || input->Pad) return;
    int count = 0;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    if (!ids) return;
    // The pad held by the other slot is skipped, because opening it again would return the same
    // gamepad. An entry of 0 matches no pad, since 0 is never a valid id.
    const SDL_JoystickID taken = OtherSlotPad(input);
    const bool has_preference = input->PreferredGuid[0] != '\0';
    char guid[kGamepadGuidBytes];
    SDL_JoystickID opened = 0;

    // The first pass tries only pads whose GUID matches the preference, and the second pass tries
    // every other pad. A matching pad that fails to open is not tried again in the second pass.
    if (has_preference) {
        for (int i = 0; i < count && !input->Pad; ++i) {
            if (ids[i] == taken) continue;
            GuidText(ids[i], guid);
            if (std::strcmp(guid, input->PreferredGuid) != 0) continue;
            input->Pad = SDL_OpenGamepad(ids[i]);
            if (input->Pad) opened = ids[i];
        }
    }
    for (int i = 0; i < count && !input->Pad; ++i) {
        if (ids[i] == taken) continue;
        GuidText(ids[i], guid);
        if (has_preference && std::strcmp(guid, input->PreferredGuid) == 0) continue;  // tried above
        input->Pad = SDL_OpenGamepad(ids[i]);
        if (input->Pad) opened = ids[i];
    }

    if (input->Pad) {
        if (input->Slot <= 1) OpenGamepadBySlot[input->Slot] = opened;
        // With no preference, the opened pad's GUID becomes the preference, so after a disconnect
        // the same kind is looked for first. An existing preference stays even when another kind
        // was opened.
        if (!has_preference) GuidText(opened, input->PreferredGuid);
    }
    SDL_free(ids);
}

void PollGamepad(GamepadInput* inputs, size_t count) {
    // Runs once for all records, even when inputs is null.
    SDL_UpdateGamepads();
    if (!inputs) return;
    for (size_t i = 0; i < count; ++i) {
        GamepadInput* input = &inputs[i];
        if (!input->Active) continue;
        if (input->Pad && !SDL_GamepadConnected(input->Pad)) {
            SDL_CloseGamepad(input->Pad);
            // Clearing the slot entry lets the other record open this pad again.
            ForgetSlotPad(input);
            input->Pad = nullptr;
            input->AxisLatch = 0;  // no direction stays held
        }
        if (input->Pad) continue;
        // From a reset to 60, the countdown reaches 0 on the 60th poll, and the attempt runs on
        // that poll. A countdown of 0 tries at once. After any attempt it is reset to 60, and once
        // a pad is open the continue above skips these attempts.
        if (input->ReconnectCountdown != 0 && --input->ReconnectCountdown != 0) continue;
        OpenPreferredGamepad(input);
        input->ReconnectCountdown = kGamepadReconnectPolls;
    }
}

AxisThresholds AxisThresholdsFor(int32_t deadzone_percent) {
    // Example: 25% gives press 25 * 32767 / 100 = 8191 and release 8191 - 3277 = 4914. At 10%, the
    // release would be -1, so it is raised to 1024. Anything above 90 gives the same pair as 90.
    const int32_t dz = deadzone_percent < 10 ? 10 : deadzone_percent;
    if (dz > 90) return {29490, 26213};
    const int32_t press = dz * 32767 / 100;
    const int32_t release = press - 3277 < 1024 ? 1024 : press - 3277;
    return {press, release};
}

bool AxisPressed(GamepadInput* input, uint32_t code, int32_t value, int32_t deadzone_percent) {
    // Only codes 0 to 31 have a latch bit.
    if (!input || code >= 32) return false;
    const AxisThresholds limits = AxisThresholdsFor(deadzone_percent);
    const uint32_t bit = 1u << code;
    const bool held = (input->AxisLatch & bit) != 0;
    // With 25%, the input becomes pressed at 8192, stays pressed down to 4915 and is released at
    // 4914.
    const bool pressed = held ? value > limits.Release : value > limits.Press;
    if (pressed)
        input->AxisLatch |= bit;
    else
        input->AxisLatch &= ~bit;
    return pressed;
}

bool GamepadInputPressed(GamepadInput* input, int32_t code, int32_t deadzone_percent) {
    if (!input || !input->Pad) return false;
    SDL_Gamepad* pad = input->Pad;
    const auto axis = [&](SDL_GamepadAxis which, bool negate) {
        const int32_t value = SDL_GetGamepadAxis(pad, which);
        // Negation turns up and left, which SDL reports as negative values, into positive ones;
        // -(-32768) fits in int32_t. The input code doubles as the latch bit: codes 5 to 8, 15 and
        // 16.
        return AxisPressed(input, uint32_t(code), negate ? -value : value, deadzone_percent);
    };
    switch (code) {
    case GamepadDpadUp: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_UP);
    case GamepadDpadDown: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_DOWN);
    case GamepadDpadLeft: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_LEFT);
    case GamepadDpadRight: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_DPAD_RIGHT);
    case GamepadLeftStickUp: return axis(SDL_GAMEPAD_AXIS_LEFTY, true);
    case GamepadLeftStickDown: return axis(SDL_GAMEPAD_AXIS_LEFTY, false);
    case GamepadLeftStickLeft: return axis(SDL_GAMEPAD_AXIS_LEFTX, true);
    case GamepadLeftStickRight: return axis(SDL_GAMEPAD_AXIS_LEFTX, false);
    case GamepadSouth: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH);
    case GamepadEast: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_EAST);
    case GamepadWest: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_WEST);
    case GamepadNorth: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_NORTH);
    case GamepadLeftShoulder: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER);
    case GamepadRightShoulder: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER);
    case GamepadLeftTrigger: return axis(SDL_GAMEPAD_AXIS_LEFT_TRIGGER, false);
    case GamepadRightTrigger: return axis(SDL_GAMEPAD_AXIS_RIGHT_TRIGGER, false);
    case GamepadStart: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_START);
    case GamepadBack: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_BACK);
    case GamepadLeftStickPress: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_LEFT_STICK);
    case GamepadRightStickPress: return SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_RIGHT_STICK);
    default: return false;
    }
}

uint32_t ReadGamepadButtons(GamepadInput* input, const int32_t* actions, int32_t deadzone_percent) {
    if (!input || !input->Active || !actions || !input->Pad) return 0;
    uint32_t bits = 0;
    // actions must hold eight codes. The i-th action pressed sets GamepadActionBits[i].
    for (int i = 0; i < 8; ++i)
        if (GamepadInputPressed(input, actions[i], deadzone_percent)) bits |= GamepadActionBits[i];
    return bits;
}

void CloseGamepadInput(GamepadInput* input) {
    if (!input) return;
    if (input->Pad) {
        SDL_CloseGamepad(input->Pad);
        ForgetSlotPad(input);
    }
    input->Pad = nullptr;
    input->AxisLatch = 0;
    // Only an Active record gives back a reference, and the last reference quits the subsystem.
    if (input->Active && GamepadSubsystemRefs != 0) {
        if (--GamepadSubsystemRefs == 0) SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    }
    // The zeroed record is inactive, so closing it again leaves the count alone.
    std::memset(input, 0, sizeof *input);
}

void DefaultGamepadActions(int32_t* actions) {
    if (!actions) return;
    // Up, Down, Left and Right go to the D-pad, B to West, A to South, Start to Start and Select
    // to Back.
    static const int32_t kDefaults[8] = {GamepadDpadUp, GamepadDpadDown, GamepadDpadLeft, GamepadDpadRight,
                                         GamepadWest,   GamepadSouth,    GamepadStart,    GamepadBack};
    std::memcpy(actions, kDefaults, sizeof kDefaults);
}
