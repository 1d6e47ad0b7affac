// The user's settings: one plain record and the globals beside it.
#pragma once

#include <cstdint>
#include <string>

// Controller actions, in this order everywhere: Up, Down, Left, Right, B, A,
// Start, Select.
constexpr int ControllerActionCount = 8;

struct LauncherSettings {
    int32_t FullScreenOnPlay;
    int32_t IntegerScale;  // 0 fit, 1 to 4 whole-number factor
    int32_t CorrectAspect;
    int32_t VSync;
    int32_t PauseOnFocusLoss;
    int32_t AudioEnabled;
    int32_t VolumePercent;  // 0 to 100
    int32_t LatencyMs;      // 20 to 250
    int32_t InputSource;    // 0 keyboard, 1 gamepad, 2 both
    int32_t GamepadDeadzonePercent;  // 10 to 90
    int32_t KeyboardKeys[ControllerActionCount];    // virtual-key codes
    int32_t GamepadActions[ControllerActionCount];  // GamepadInputCode values
};

// The settings as the user has them now; saved after every change.
extern LauncherSettings CurrentSettings;
// The copy the next game start takes, once ApplySettingsSnapshot has run.
extern LauncherSettings AppliedSettings;
extern bool AppliedSettingsValid;
extern bool AutoRunOnLoad;
extern bool WelcomeShown;
extern std::wstring RomFolderPath;    // where the open-file dialog starts
extern std::wstring SettingsIniPath;  // <program folder>\settings.ini

void DefaultSettings(LauncherSettings* settings);
void ApplySettingsSnapshot(const LauncherSettings* settings);
