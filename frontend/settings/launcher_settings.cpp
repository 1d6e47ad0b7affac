/*
 * Holds the live settings record, the snapshot a game start takes, and the flags and paths beside
 * them, with helpers to reset a record and take that snapshot.
 */
#include "settings/launcher_settings.h"

LauncherSettings CurrentSettings{};
LauncherSettings AppliedSettings{};
bool AppliedSettingsValid = false;
bool AutoRunOnLoad = false;
bool WelcomeShown = false;
std::wstring RomFolderPath;
std::wstring SettingsIniPath;

// Null is ignored; otherwise every field is overwritten, with the binding arrays in the shared
// action order.
void DefaultSettings(LauncherSettings* settings) {
    if (!settings) return;
    *settings = LauncherSettings{
        .FullScreenOnPlay = 0,
        .IntegerScale = 0,
        .CorrectAspect = 1,
        .VSync = 0,
        .PauseOnFocusLoss = 0,
        .AudioEnabled = 1,
        .VolumePercent = 70,
        .LatencyMs = 60,
        .InputSource = 2,
        .GamepadDeadzonePercent = 35,
        // Arrows, D, F, S, A.
        .KeyboardKeys = {38, 40, 37, 39, 68, 70, 83, 65},
        // D-pad up, down, left, right; West and South face buttons; Start; Back.
        .GamepadActions = {1, 2, 3, 4, 11, 9, 17, 18},
    };
}

// Copies the whole record; nothing in this file clears the valid flag again.
void ApplySettingsSnapshot(const LauncherSettings* settings) {
    if (!settings) return;
    AppliedSettings = *settings;
    AppliedSettingsValid = true;
}
