// Gamepads over XInput. Each of XInput's four user slots that reports a pad
// is one connected gamepad with an instance id of its own; a pad that goes
// and comes back gets a new id. The state of every connected pad is read
// once per SDL_UpdateGamepads, and the gamepad calls answer from that
// reading. Asking XInput about an empty slot is slow, so empty slots are
// asked only when the pads are listed (and at the start), never per update.
#include <windows.h>
#include <xinput.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "layer.h"
#include "media/sdl3/pad_reader.h"

struct SDL_Gamepad {
    SDL_JoystickID Id;
    int References;
    bool Attached;  // the pad is still connected
    XINPUT_GAMEPAD State;
};

namespace {

constexpr DWORD kUserCount = XUSER_MAX_COUNT;

struct UserSlot {
    SDL_JoystickID Id;  // 0: no pad in this slot
    BYTE SubType;
    XINPUT_GAMEPAD State;
    SDL_Gamepad* Open;  // the opened gamepad of this pad, if any
};

const sdl_layer::PadReader kXInput{XInputGetState, XInputGetCapabilities};

std::recursive_mutex pad_lock;
sdl_layer::PadReader reader = kXInput;
bool started;
bool events_enabled = true;
SDL_JoystickID last_id;
UserSlot users[kUserCount];
std::vector<SDL_Gamepad*> open_pads;  // open, attached or not, until closed

SDL_JoystickID NewId() {
    do ++last_id;
    while (last_id == 0);
    return last_id;
}

// Pads read as released while another program has the foreground, unless
// the background hint allows them.
bool InputAllowed() {
    if (sdl_layer::HintFlag(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, false)) return true;
    DWORD process = 0;
    HWND foreground = GetForegroundWindow();
    if (foreground) GetWindowThreadProcessId(foreground, &process);
    return foreground && process == GetCurrentProcessId();
}

void Detach(UserSlot& slot) {
    if (slot.Open) {
        slot.Open->Attached = false;
        slot.Open->State = {};
    }
    slot = {};
}

// Reads every connected pad; a pad that no longer answers is gone.
void Scan() {
    const bool allowed = InputAllowed();
    for (DWORD user = 0; user < kUserCount; ++user) {
        UserSlot& slot = users[user];
        if (!slot.Id) continue;
        XINPUT_STATE state{};
        if (reader.GetState(user, &state) != ERROR_SUCCESS) {
            Detach(slot);
            continue;
        }
        slot.State = allowed ? state.Gamepad : XINPUT_GAMEPAD{};
        if (slot.Open) slot.Open->State = slot.State;
    }
}

// Asks the empty slots whether a pad has come.
void FindNewPads() {
    const bool allowed = InputAllowed();
    for (DWORD user = 0; user < kUserCount; ++user) {
        UserSlot& slot = users[user];
        if (slot.Id) continue;
        XINPUT_STATE state{};
        if (reader.GetState(user, &state) != ERROR_SUCCESS) continue;
        XINPUT_CAPABILITIES capabilities{};
        slot.Id = NewId();
        slot.SubType = reader.GetCapabilities(user, XINPUT_FLAG_GAMEPAD, &capabilities) == ERROR_SUCCESS
                           ? capabilities.SubType
                           : BYTE(XINPUT_DEVSUBTYPE_GAMEPAD);
        slot.State = allowed ? state.Gamepad : XINPUT_GAMEPAD{};
    }
}

UserSlot* FindUser(SDL_JoystickID id) {
    if (id == 0) return nullptr;
    for (UserSlot& slot : users)
        if (slot.Id == id) return &slot;
    return nullptr;
}

// XInput's sticks point up for positive Y; SDL's point down.
Sint16 FlipY(SHORT value) { return Sint16(-1 - int(value)); }

Sint16 Trigger(BYTE value) { return Sint16(int(value) * 32767 / 255); }

}  // namespace

namespace sdl_layer {

void SetPadReader(const PadReader* replacement) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    reader = replacement ? *replacement : kXInput;
}

void StartGamepads() {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    started = true;
    FindNewPads();
}

// Like a quit of SDL's gamepad subsystem, this closes every gamepad still
// open: their pointers are no longer valid afterwards.
void StopGamepads() {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    for (SDL_Gamepad* pad : open_pads) delete pad;
    open_pads.clear();
    for (UserSlot& slot : users) slot = {};
    started = false;
}

}  // namespace sdl_layer

extern "C" void SDL_SetGamepadEventsEnabled(bool enabled) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    events_enabled = enabled;
}

extern "C" void SDL_PumpEvents(void) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (started && events_enabled) Scan();
}

extern "C" void SDL_UpdateGamepads(void) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (started) Scan();
}

extern "C" SDL_JoystickID* SDL_GetGamepads(int* count) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (count) *count = 0;
    if (!started) {
        SDL_SetError("Gamepad subsystem has not been initialized");
        return nullptr;
    }
    FindNewPads();
    std::vector<SDL_JoystickID> ids;
    for (const UserSlot& slot : users)
        if (slot.Id) ids.push_back(slot.Id);
    // Ids grow with every new pad: sorted, they list the pads as found.
    std::sort(ids.begin(), ids.end());
    auto* list = static_cast<SDL_JoystickID*>(std::malloc((ids.size() + 1) * sizeof(SDL_JoystickID)));
    if (!list) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    for (size_t i = 0; i < ids.size(); ++i) list[i] = ids[i];
    list[ids.size()] = 0;
    if (count) *count = int(ids.size());
    return list;
}

// An XInput pad's GUID: "xinput" in ASCII, then zeros, with the pad's
// XInput subtype in byte 14; all zeros for an id that is not connected.
extern "C" SDL_GUID SDL_GetGamepadGUIDForID(SDL_JoystickID instance_id) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    SDL_GUID guid{};
    const UserSlot* slot = FindUser(instance_id);
    if (!slot) {
        SDL_SetError("Invalid joystick instance ID %u", unsigned(instance_id));
        return guid;
    }
    std::memcpy(guid.data, "xinput", 6);
    guid.data[14] = slot->SubType;
    return guid;
}

extern "C" void SDL_GUIDToString(SDL_GUID guid, char* pszGUID, int cbGUID) {
    if (!pszGUID || cbGUID <= 0) return;
    static const char kDigits[] = "0123456789abcdef";
    int written = 0;
    for (int i = 0; i < 16 && written + 2 < cbGUID; ++i) {
        pszGUID[written++] = kDigits[guid.data[i] >> 4];
        pszGUID[written++] = kDigits[guid.data[i] & 0x0F];
    }
    pszGUID[written] = '\0';
}

extern "C" SDL_Gamepad* SDL_OpenGamepad(SDL_JoystickID instance_id) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (!started) {
        SDL_SetError("Gamepad subsystem has not been initialized");
        return nullptr;
    }
    UserSlot* slot = FindUser(instance_id);
    if (!slot) {
        SDL_SetError("Couldn't open gamepad %u: it is not connected", unsigned(instance_id));
        return nullptr;
    }
    if (slot->Open) {
        ++slot->Open->References;
        return slot->Open;
    }
    auto* pad = new SDL_Gamepad{instance_id, 1, true, slot->State};
    slot->Open = pad;
    open_pads.push_back(pad);
    return pad;
}

extern "C" void SDL_CloseGamepad(SDL_Gamepad* gamepad) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (!gamepad) return;
    auto found = std::find(open_pads.begin(), open_pads.end(), gamepad);
    if (found == open_pads.end()) return;  // closed already, or by a subsystem quit
    if (--gamepad->References > 0) return;
    for (UserSlot& slot : users)
        if (slot.Open == gamepad) slot.Open = nullptr;
    open_pads.erase(found);
    delete gamepad;
}

extern "C" bool SDL_GamepadConnected(SDL_Gamepad* gamepad) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (!gamepad) return SDL_SetError("Parameter 'gamepad' is invalid");
    return gamepad->Attached;
}

extern "C" bool SDL_GetGamepadButton(SDL_Gamepad* gamepad, SDL_GamepadButton button) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (!gamepad) return SDL_SetError("Parameter 'gamepad' is invalid");
    WORD mask = 0;
    switch (button) {
    case SDL_GAMEPAD_BUTTON_SOUTH: mask = XINPUT_GAMEPAD_A; break;
    case SDL_GAMEPAD_BUTTON_EAST: mask = XINPUT_GAMEPAD_B; break;
    case SDL_GAMEPAD_BUTTON_WEST: mask = XINPUT_GAMEPAD_X; break;
    case SDL_GAMEPAD_BUTTON_NORTH: mask = XINPUT_GAMEPAD_Y; break;
    case SDL_GAMEPAD_BUTTON_BACK: mask = XINPUT_GAMEPAD_BACK; break;
    case SDL_GAMEPAD_BUTTON_START: mask = XINPUT_GAMEPAD_START; break;
    case SDL_GAMEPAD_BUTTON_LEFT_STICK: mask = XINPUT_GAMEPAD_LEFT_THUMB; break;
    case SDL_GAMEPAD_BUTTON_RIGHT_STICK: mask = XINPUT_GAMEPAD_RIGHT_THUMB; break;
    case SDL_GAMEPAD_BUTTON_LEFT_SHOULDER: mask = XINPUT_GAMEPAD_LEFT_SHOULDER; break;
    case SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER: mask = XINPUT_GAMEPAD_RIGHT_SHOULDER; break;
    case SDL_GAMEPAD_BUTTON_DPAD_UP: mask = XINPUT_GAMEPAD_DPAD_UP; break;
    case SDL_GAMEPAD_BUTTON_DPAD_DOWN: mask = XINPUT_GAMEPAD_DPAD_DOWN; break;
    case SDL_GAMEPAD_BUTTON_DPAD_LEFT: mask = XINPUT_GAMEPAD_DPAD_LEFT; break;
    case SDL_GAMEPAD_BUTTON_DPAD_RIGHT: mask = XINPUT_GAMEPAD_DPAD_RIGHT; break;
    }
    return (gamepad->State.wButtons & mask) != 0;
}

extern "C" Sint16 SDL_GetGamepadAxis(SDL_Gamepad* gamepad, SDL_GamepadAxis axis) {
    std::lock_guard<std::recursive_mutex> hold(pad_lock);
    if (!gamepad) {
        SDL_SetError("Parameter 'gamepad' is invalid");
        return 0;
    }
    switch (axis) {
    case SDL_GAMEPAD_AXIS_LEFTX: return gamepad->State.sThumbLX;
    case SDL_GAMEPAD_AXIS_LEFTY: return FlipY(gamepad->State.sThumbLY);
    case SDL_GAMEPAD_AXIS_LEFT_TRIGGER: return Trigger(gamepad->State.bLeftTrigger);
    case SDL_GAMEPAD_AXIS_RIGHT_TRIGGER: return Trigger(gamepad->State.bRightTrigger);
    }
    return 0;
}
