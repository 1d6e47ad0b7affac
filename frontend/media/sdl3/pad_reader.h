// Where the gamepad part reads its pads from: XInput's four user slots,
// unless a test puts a reader of its own in its place.
#pragma once

#include <windows.h>
#include <xinput.h>

namespace sdl_layer {

struct PadReader {
    // XInputGetState's contract: ERROR_SUCCESS, or ERROR_DEVICE_NOT_CONNECTED.
    DWORD(WINAPI* GetState)(DWORD user, XINPUT_STATE* state);
    DWORD(WINAPI* GetCapabilities)(DWORD user, DWORD flags, XINPUT_CAPABILITIES* capabilities);
};

// Null puts XInput back.
void SetPadReader(const PadReader* reader);

}  // namespace sdl_layer
