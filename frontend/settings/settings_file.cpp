#include "settings/settings_file.h"

#include <windows.h>

#include <string>
#include <vector>

#include "common/program_paths.h"
#include "settings/launcher_settings.h"

namespace {

constexpr int kSettingsVersion = 2;
constexpr DWORD kRomFolderUnits = 32768;

// A key under its current name and under the name version-0 files used.
struct IniKey {
    const wchar_t* section;
    const wchar_t* key;
    const wchar_t* old_section;
    const wchar_t* old_key;
};

constexpr IniKey kIntegerScale{L"General", L"IntegerScale", L"Frontend", L"IntegerScale"};
constexpr IniKey kPauseOnFocusLoss{L"General", L"PauseOnFocusLoss", L"Frontend", L"PauseOnFocusLoss"};
constexpr IniKey kAutoRunOnLoad{L"General", L"AutoRunOnLoad", L"Frontend", L"AutoRun"};
constexpr IniKey kFullScreenOnPlay{L"General", L"FullScreenOnPlay", L"Frontend", L"FullScreen"};
constexpr IniKey kWelcomeShown{L"General", L"WelcomeShown", L"Frontend", L"WelcomeShown"};
constexpr IniKey kCorrectAspect{L"Display", L"CorrectAspect", L"Frontend", L"CorrectAspect"};
constexpr IniKey kVSync{L"Display", L"VSync", L"Frontend", L"VSync"};
constexpr IniKey kAudioEnabled{L"Audio", L"Enabled", L"Audio", L"Enabled"};
constexpr IniKey kVolumePercent{L"Audio", L"VolumePercent", L"Audio", L"Volume"};
constexpr IniKey kLatencyMs{L"Audio", L"LatencyMs", L"Audio", L"LatencyMs"};
constexpr IniKey kInputSource{L"Input", L"Source", L"Input", L"Source"};
constexpr IniKey kDeadzone{L"Input", L"GamepadDeadzonePercent", L"Input", L"GamepadDeadzonePercent"};

std::wstring Numbered(const wchar_t* prefix, int i) {
    return prefix + std::to_wstring(i);
}

// The private-profile reader returns an unsigned number; a negative value in
// the file comes back as its two's complement (so under Wine too), which the
// cast turns back into the value written.
int32_t ReadInt(const wchar_t* section, const wchar_t* key, int32_t fallback) {
    return int32_t(GetPrivateProfileIntW(section, key, fallback, SettingsIniPath.c_str()));
}

int32_t ReadInt(const IniKey& name, bool old_names, int32_t fallback) {
    return old_names ? ReadInt(name.old_section, name.old_key, fallback)
                     : ReadInt(name.section, name.key, fallback);
}

int32_t Clamp(int32_t value, int32_t low, int32_t high) {
    return value < low ? low : value > high ? high : value;
}

bool InRange(int32_t value, int32_t low, int32_t high) {
    return value >= low && value <= high;
}

// Escape and F1 to F8 are the launcher's own keys.
bool BindableKey(int32_t key) {
    return InRange(key, 1, 255) && key != VK_ESCAPE && !InRange(key, VK_F1, VK_F8);
}

bool IsDirectory(const wchar_t* path) {
    const DWORD attributes = GetFileAttributesW(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The stored RomFolder when it names an existing folder; empty otherwise.
std::wstring ReadRomFolder() {
    std::vector<wchar_t> buffer(kRomFolderUnits, L'\0');
    const DWORD length = GetPrivateProfileStringW(L"General", L"RomFolder", L"", buffer.data(),
                                                  kRomFolderUnits, SettingsIniPath.c_str());
    // A value that filled the buffer was cut.
    if (length < 1 || length > kRomFolderUnits - 2) return {};
    if (!IsDirectory(buffer.data())) return {};
    return std::wstring(buffer.data(), length);
}

bool Write(const wchar_t* section, const wchar_t* key, const std::wstring& value) {
    return WritePrivateProfileStringW(section, key, value.c_str(), SettingsIniPath.c_str()) != 0;
}

bool WriteInt(const IniKey& name, int32_t value) {
    return Write(name.section, name.key, std::to_wstring(value));
}

// The private-profile writer fills a new or empty file in the ANSI code page,
// where a folder name outside it would be lost. A file that starts as UTF-16LE
// with its byte-order mark is kept in UTF-16 by every later write.
void MakeUnicodeIniFile() {
    const HANDLE file = CreateFileW(SettingsIniPath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                    OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;  // cannot be made or is in use: the writer decides
    const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
    LARGE_INTEGER size{};
    bool ok = true;
    if (GetFileSizeEx(file, &size) && size.QuadPart == 0) {
        static const unsigned char kByteOrderMark[2] = {0xFF, 0xFE};
        DWORD written = 0;
        ok = WriteFile(file, kByteOrderMark, sizeof kByteOrderMark, &written, nullptr) &&
             written == sizeof kByteOrderMark;
    }
    CloseHandle(file);
    if (!ok && created) DeleteFileW(SettingsIniPath.c_str());
}

void FlushIniFile() {
    WritePrivateProfileStringW(nullptr, nullptr, nullptr, SettingsIniPath.c_str());
}

}  // namespace

void LoadSettingsFrom(const std::wstring& program_folder) {
    DefaultSettings(&CurrentSettings);
    SettingsIniPath = program_folder + L"\\settings.ini";
    RomFolderPath = program_folder + L"\\Rom";
    CreateDirectoryW(RomFolderPath.c_str(), nullptr);  // usually there already

    const int32_t version = ReadInt(L"General", L"SettingsVersion", 0);
    bool rewrite = version < kSettingsVersion;
    const bool old_names = version < 1;

    LauncherSettings& s = CurrentSettings;
    s.FullScreenOnPlay = ReadInt(kFullScreenOnPlay, old_names, s.FullScreenOnPlay);
    s.IntegerScale = ReadInt(kIntegerScale, old_names, s.IntegerScale);
    s.PauseOnFocusLoss = ReadInt(kPauseOnFocusLoss, old_names, s.PauseOnFocusLoss);
    AutoRunOnLoad = ReadInt(kAutoRunOnLoad, old_names, 0) != 0;
    WelcomeShown = ReadInt(kWelcomeShown, old_names, 0) != 0;
    s.CorrectAspect = ReadInt(kCorrectAspect, old_names, s.CorrectAspect);
    s.VSync = ReadInt(kVSync, old_names, s.VSync);
    s.AudioEnabled = ReadInt(kAudioEnabled, old_names, s.AudioEnabled);
    s.VolumePercent = ReadInt(kVolumePercent, old_names, s.VolumePercent);
    s.LatencyMs = ReadInt(kLatencyMs, old_names, s.LatencyMs);
    s.InputSource = ReadInt(kInputSource, old_names, s.InputSource);
    s.GamepadDeadzonePercent = ReadInt(kDeadzone, old_names, s.GamepadDeadzonePercent);

    if (!InRange(s.InputSource, 0, 2)) s.InputSource = 2;
    if (!InRange(s.GamepadDeadzonePercent, 10, 90)) s.GamepadDeadzonePercent = 35;
    if (!InRange(s.IntegerScale, 0, 4)) s.IntegerScale = 0;
    s.VolumePercent = Clamp(s.VolumePercent, 0, 100);
    s.LatencyMs = Clamp(s.LatencyMs, 20, 250);

    if (!old_names) {
        std::wstring folder = ReadRomFolder();
        if (folder.empty())
            rewrite = true;
        else
            RomFolderPath = std::move(folder);  // as written; a relative path stays relative
    }

    for (int i = 0; i < ControllerActionCount; ++i) {
        const int32_t key = old_names ? ReadInt(L"Keyboard", Numbered(L"P1Action", i).c_str(), s.KeyboardKeys[i])
                                      : ReadInt(L"Input", Numbered(L"Action", i).c_str(), s.KeyboardKeys[i]);
        const int32_t code = old_names ? ReadInt(L"Gamepad", Numbered(L"Action", i).c_str(), s.GamepadActions[i])
                                       : ReadInt(L"Input", Numbered(L"GamepadAction", i).c_str(), s.GamepadActions[i]);
        if (BindableKey(key)) s.KeyboardKeys[i] = key;
        if (InRange(code, 1, 20)) s.GamepadActions[i] = code;
    }

    if (rewrite) SaveSettings();
    if (old_names) {
        const wchar_t* path = SettingsIniPath.c_str();
        WritePrivateProfileStringW(L"Frontend", nullptr, nullptr, path);
        WritePrivateProfileStringW(L"Keyboard", nullptr, nullptr, path);
        WritePrivateProfileStringW(L"Gamepad", nullptr, nullptr, path);
        WritePrivateProfileStringW(L"Audio", L"Volume", nullptr, path);
        FlushIniFile();
    }
}

void LoadSettings() {
    LoadSettingsFrom(ProgramDirectory());
}

bool SaveSettings() {
    MakeUnicodeIniFile();
    const LauncherSettings& s = CurrentSettings;
    // Every write is tried, so that a file that takes some keys gets them all.
    bool saved = Write(L"General", L"SettingsVersion", std::to_wstring(kSettingsVersion));
    saved &= WriteInt(kIntegerScale, s.IntegerScale);
    saved &= WriteInt(kPauseOnFocusLoss, s.PauseOnFocusLoss);
    saved &= WriteInt(kAutoRunOnLoad, AutoRunOnLoad ? 1 : 0);
    saved &= WriteInt(kFullScreenOnPlay, s.FullScreenOnPlay);
    saved &= WriteInt(kWelcomeShown, WelcomeShown ? 1 : 0);
    saved &= Write(L"General", L"RomFolder", RomFolderPath);
    saved &= WriteInt(kCorrectAspect, s.CorrectAspect);
    saved &= WriteInt(kVSync, s.VSync);
    saved &= WriteInt(kAudioEnabled, s.AudioEnabled);
    saved &= WriteInt(kVolumePercent, s.VolumePercent);
    saved &= WriteInt(kLatencyMs, s.LatencyMs);
    saved &= WriteInt(kInputSource, s.InputSource);
    saved &= WriteInt(kDeadzone, s.GamepadDeadzonePercent);
    for (int i = 0; i < ControllerActionCount; ++i) {
        saved &= Write(L"Input", Numbered(L"Action", i).c_str(), std::to_wstring(s.KeyboardKeys[i]));
        saved &= Write(L"Input", Numbered(L"GamepadAction", i).c_str(), std::to_wstring(s.GamepadActions[i]));
    }
    // The flush's own result says nothing: Wine reports it as a failure
    // even when every write before it reached the file.
    FlushIniFile();
    return saved;
}

std::wstring SettingsNotSavedText() {
    return L"The settings could not be saved to " + SettingsIniPath + L".";
}
