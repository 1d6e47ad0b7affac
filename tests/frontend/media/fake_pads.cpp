/*
 * Gives the input layer a reader that answers XInput's state and capability calls from the
 * FakePads table, and counts each state request per slot. InstallFakePads resets the table to four
 * disconnected gamepads and installs the reader; RemoveFakePads hands the layer a null reader.
 */
#include "fake_pads.h"

#include "media/sdl3/pad_reader.h"

FakePad FakePads[XUSER_MAX_COUNT];
unsigned FakePadStateReads[XUSER_MAX_COUNT];

namespace {

DWORD WINAPI FakeGetState(DWORD user, XINPUT_STATE* state) {
    if (user >= XUSER_MAX_COUNT) return ERROR_BAD_ARGUMENTS;
    // The read is counted before the connection check, so polls of an empty slot count too.
    ++FakePadStateReads[user];
    if (!FakePads[user].Connected) return ERROR_DEVICE_NOT_CONNECTED;
    state->dwPacketNumber = 1;
    state->Gamepad = FakePads[user].State;
    return ERROR_SUCCESS;
}

DWORD WINAPI FakeGetCapabilities(DWORD user, DWORD, XINPUT_CAPABILITIES* capabilities) {
    if (user >= XUSER_MAX_COUNT || !FakePads[user].Connected) return ERROR_DEVICE_NOT_CONNECTED;
    *capabilities = {};
    capabilities->Type = XINPUT_DEVTYPE_GAMEPAD;
    capabilities->SubType = FakePads[user].SubType;
    return ERROR_SUCCESS;
}

const sdl_layer::PadReader kFakeReader{FakeGetState, FakeGetCapabilities};

}  // namespace

void InstallFakePads() {
    for (FakePad& pad : FakePads) pad = {false, XINPUT_DEVSUBTYPE_GAMEPAD, {}};
    for (unsigned& reads : FakePadStateReads) reads = 0;
    sdl_layer::SetPadReader(&kFakeReader);
}

void RemoveFakePads() { sdl_layer::SetPadReader(nullptr); }
