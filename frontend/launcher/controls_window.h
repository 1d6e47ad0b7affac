// The Controls window: the input source, the gamepad deadzone and the eight
// keyboard keys. Keys are edited in a working copy by key capture (a key
// another action holds is swapped; F1 to F8 are refused); OK stores and
// saves; Cancel, the close box and Escape outside a capture change nothing.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "settings/launcher_settings.h"

// The open window's working state, initialised at each creation.
struct BindingsWorkingState {
    HWND ActionButtons[ControllerActionCount];
    HWND SourceList;
    HWND DeadzoneList;
    uint32_t WorkingKeys[ControllerActionCount];
    int32_t CaptureIndex;  // -1, or the action whose new key is awaited
};

extern BindingsWorkingState BindingsWorkingCopy;

extern const wchar_t* const ControllerActionNames[ControllerActionCount];
// The deadzone list's percentages, in list order.
extern const int32_t DeadzoneChoices[4];

// Opens the window owned by `owner`, or shows and raises the open one.
void OpenBindingsWindow(HWND owner);
LRESULT CALLBACK BindingsWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// "<action>: <key name>" on the action's button; an index of 8 or more does
// nothing.
void SetBindingCaption(BindingsWorkingState* state, uint32_t index);
// The keyboard layout's name of a virtual key, or "Key <code>".
std::wstring KeyDisplayName(uint32_t key);
