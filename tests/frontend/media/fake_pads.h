// Pads for the gamepad tests, read by the layer in place of XInput.
#pragma once

#include <windows.h>
#include <xinput.h>

struct FakePad {
    bool Connected;
    BYTE SubType;
    XINPUT_GAMEPAD State;
};

// XInput's four user slots; all disconnected after InstallFakePads.
extern FakePad FakePads[XUSER_MAX_COUNT];
// How often each slot's state was asked for since InstallFakePads.
extern unsigned FakePadStateReads[XUSER_MAX_COUNT];

void InstallFakePads();
void RemoveFakePads();
