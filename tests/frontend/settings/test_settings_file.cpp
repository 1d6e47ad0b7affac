/*
 * Tests the loading and saving of settings.ini in a program folder: the defaults, the version-2
 * key names and their order, migration from older versions, the range rules applied on load, and
 * saving when the file cannot be written. Each test writes the file as 8-bit text and calls
 * LoadSettingsFrom. It then inspects the globals that loading fills (CurrentSettings,
 * RomFolderPath, AutoRunOnLoad, WelcomeShown) and reads keys back with GetPrivateProfileStringW.
 * Loading rewrites the file when its version is older than 2 or its RomFolder does not name an
 * existing folder. A missing or empty file is created in UTF-16 with a byte-order mark.
 * SaveSettings writes the globals back and reports failure through its result and
 * SettingsNotSavedText.
 */
#include <windows.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "settings/launcher_settings.h"
#include "settings/settings_file.h"
#include "support/test_folder.h"

namespace {

// A program folder with settings.ini in it; the file is written as a hand
// edit would be, in plain 8-bit text.
class SettingsFile : public testing::Test {
protected:
    // The suffix goes into the temporary folder's name; UnicodeSettingsFile uses it for a name
    // outside ASCII.
    explicit SettingsFile(const std::wstring& suffix = L"") : folder_(suffix) {}

    std::wstring Ini() const { return folder_ / L"settings.ini"; }
    std::wstring DefaultRomFolder() const { return folder_ / L"Rom"; }

    void WriteIni(const std::string& text) { ASSERT_TRUE(WriteFileText(Ini(), text)); }
    // A version-2 file whose RomFolder exists, so loading does not rewrite it;
    // `general` holds more lines of its General section, `more` further sections.
    void WriteCurrentIni(const std::string& general, const std::string& more = "") {
        // The Rom folder must exist, or loading would rewrite the file; the call's failure when
        // the folder already exists is ignored.
        CreateDirectoryW(DefaultRomFolder().c_str(), nullptr);
        WriteIni("[General]\r\nSettingsVersion=2\r\nRomFolder=" + WideToUtf8(DefaultRomFolder().c_str()) +
                 "\r\n" + general + more);
    }

    void Load() { LoadSettingsFrom(folder_.Path()); }

    // The stored text of a key, or "<absent>".
    std::wstring Value(const wchar_t* section, const wchar_t* key) const {
        wchar_t buffer[1024] = {};
        // The "<absent>" default tells a missing key from one whose value is empty.
        GetPrivateProfileStringW(section, key, L"<absent>", buffer, 1024, Ini().c_str());
        return buffer;
    }

    bool HasSection(const wchar_t* section) const {
        wchar_t buffer[4096] = {};
        // The names come back as consecutive null-terminated strings ending in an empty one, so
        // the loop stops at the reported length or at that empty name; matching ignores case, as
        // the profile functions do.
        const DWORD length = GetPrivateProfileSectionNamesW(buffer, 4096, Ini().c_str());
        for (const wchar_t* name = buffer; name < buffer + length && *name; name += wcslen(name) + 1)
            if (_wcsicmp(name, section) == 0) return true;
        return false;
    }

    TestFolder folder_;
};

LauncherSettings Defaults() {
    LauncherSettings defaults;
    DefaultSettings(&defaults);
    return defaults;
}

bool SameSettings(const LauncherSettings& a, const LauncherSettings& b) {
    // Comparing bytes is sound because the record is exactly 26 int32 values, as asserted below,
    // so it has no padding.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(LauncherSettings, DefaultsAreTheDocumentedOnes) {
    LauncherSettings s;
    // The 0x5A fill makes any field that DefaultSettings leaves unset show up as a mismatch.
    std::memset(&s, 0x5A, sizeof s);
    DefaultSettings(&s);
    const int32_t expected[26] = {0, 0, 1, 0, 0, 1, 70, 60, 2, 35, 38, 40, 37, 39, 68, 70, 83, 65,
                                  1, 2, 3, 4, 11, 9, 17, 18};
    // The record must be exactly these 26 integers in this order, so adding or reordering a field
    // breaks the build here first.
    static_assert(sizeof(LauncherSettings) == sizeof expected);
    EXPECT_EQ(std::memcmp(&s, expected, sizeof expected), 0);
    DefaultSettings(nullptr);  // nothing to do, no crash
}

TEST(LauncherSettings, SnapshotCopiesTheWholeRecord) {
    LauncherSettings s = Defaults();
    s.VolumePercent = 12;
    s.KeyboardKeys[7] = 90;
    // A null snapshot is ignored; a real one is copied whole and marks the applied copy as valid.
    ApplySettingsSnapshot(nullptr);
    ApplySettingsSnapshot(&s);
    EXPECT_TRUE(AppliedSettingsValid);
    EXPECT_TRUE(SameSettings(AppliedSettings, s));
}

TEST_F(SettingsFile, MissingFileGivesDefaultsAndWritesEveryKey) {
    // Both flags are set beforehand so the test sees loading reset them, not merely leave them
    // false.
    AutoRunOnLoad = WelcomeShown = true;
    Load();
    EXPECT_TRUE(SameSettings(CurrentSettings, Defaults()));
    EXPECT_FALSE(AutoRunOnLoad);
    EXPECT_FALSE(WelcomeShown);
    EXPECT_EQ(RomFolderPath, DefaultRomFolder());
    EXPECT_EQ(SettingsIniPath, Ini());
    EXPECT_TRUE(DirectoryExists(DefaultRomFolder()));

    struct Key {
        const wchar_t* section;
        const wchar_t* key;
        std::wstring value;
    };
    // Every key with its default, as written on first load; RomFolder holds the absolute path of
    // the Rom folder beside settings.ini.
    const std::vector<Key> keys = {
        {L"General", L"SettingsVersion", L"2"},    {L"General", L"IntegerScale", L"0"},
        {L"General", L"PauseOnFocusLoss", L"0"},   {L"General", L"AutoRunOnLoad", L"0"},
        {L"General", L"FullScreenOnPlay", L"0"},   {L"General", L"WelcomeShown", L"0"},
        {L"General", L"RomFolder", DefaultRomFolder()},
        {L"Display", L"CorrectAspect", L"1"},      {L"Display", L"VSync", L"0"},
        {L"Audio", L"Enabled", L"1"},              {L"Audio", L"VolumePercent", L"70"},
        {L"Audio", L"LatencyMs", L"60"},           {L"Input", L"Source", L"2"},
        {L"Input", L"GamepadDeadzonePercent", L"35"},
        {L"Input", L"Action0", L"38"},  {L"Input", L"GamepadAction0", L"1"},
        {L"Input", L"Action1", L"40"},  {L"Input", L"GamepadAction1", L"2"},
        {L"Input", L"Action2", L"37"},  {L"Input", L"GamepadAction2", L"3"},
        {L"Input", L"Action3", L"39"},  {L"Input", L"GamepadAction3", L"4"},
        {L"Input", L"Action4", L"68"},  {L"Input", L"GamepadAction4", L"11"},
        {L"Input", L"Action5", L"70"},  {L"Input", L"GamepadAction5", L"9"},
        {L"Input", L"Action6", L"83"},  {L"Input", L"GamepadAction6", L"17"},
        {L"Input", L"Action7", L"65"},  {L"Input", L"GamepadAction7", L"18"},
    };
    for (const Key& k : keys) EXPECT_EQ(Value(k.section, k.key), k.value) << k.section << "/" << k.key;

    // Written in that order: the sections follow one another as listed.
    const std::vector<uint8_t> bytes = ReadFileBytes(Ini());
    ASSERT_GE(bytes.size(), 2u);
    // This skips the two-byte byte-order mark and reads the rest as UTF-16 code units; an odd
    // trailing byte is dropped.
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    const size_t general = text.find(L"[General]"), display = text.find(L"[Display]");
    const size_t audio = text.find(L"[Audio]"), input = text.find(L"[Input]");
    EXPECT_LT(general, display);
    EXPECT_LT(display, audio);
    EXPECT_LT(audio, input);
    // find returns npos, the largest size_t, for a missing section; a missing Input section would
    // let every comparison above pass, so its presence is checked here.
    EXPECT_NE(input, std::wstring::npos);
    // Within Input, each ActionN key comes before its GamepadActionN, and the pair comes before
    // Action(N+1).
    EXPECT_LT(text.find(L"Action0="), text.find(L"GamepadAction0="));
    EXPECT_LT(text.find(L"GamepadAction0="), text.find(L"Action1="));
}

TEST_F(SettingsFile, NewFileIsUtf16WithByteOrderMark) {
    Load();
    const std::vector<uint8_t> bytes = ReadFileBytes(Ini());
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE);
}

TEST_F(SettingsFile, CurrentFileWithExistingRomFolderIsNotRewritten) {
    // A version-2 file whose RomFolder exists is read as it stands: VolumePercent comes through
    // and the bytes stay identical.
    WriteCurrentIni("", "[Audio]\r\nVolumePercent=33\r\n");
    const std::vector<uint8_t> before = ReadFileBytes(Ini());
    Load();
    EXPECT_EQ(CurrentSettings.VolumePercent, 33);
    EXPECT_EQ(RomFolderPath, DefaultRomFolder());
    EXPECT_EQ(ReadFileBytes(Ini()), before);
}

TEST_F(SettingsFile, ExistingRomFolderOtherThanTheDefaultIsKept) {
    const std::wstring games = folder_ / L"Games";
    ASSERT_TRUE(CreateDirectoryW(games.c_str(), nullptr));
    WriteIni("[General]\r\nSettingsVersion=2\r\nRomFolder=" + WideToUtf8(games.c_str()) + "\r\n");
    Load();
    EXPECT_EQ(RomFolderPath, games);
    EXPECT_TRUE(DirectoryExists(DefaultRomFolder()));  // made all the same
}

TEST_F(SettingsFile, RelativeRomFolderIsKeptAsWritten) {
    ASSERT_TRUE(CreateDirectoryW((folder_ / L"Games").c_str(), nullptr));
    // A relative RomFolder is accepted when it resolves to an existing folder from the current
    // directory, and it is stored unchanged.
    WriteIni("[General]\r\nSettingsVersion=2\r\nRomFolder=Games\r\n");
    const std::vector<uint8_t> before = ReadFileBytes(Ini());
    // The folder is named relative to the current directory.
    wchar_t previous[MAX_PATH] = {};
    ASSERT_NE(GetCurrentDirectoryW(MAX_PATH, previous), 0u);
    ASSERT_TRUE(SetCurrentDirectoryW(folder_.Path().c_str()));
    Load();
    SetCurrentDirectoryW(previous);  // before the test folder is removed
    EXPECT_EQ(RomFolderPath, L"Games");
    EXPECT_EQ(ReadFileBytes(Ini()), before);
}

TEST_F(SettingsFile, MissingEmptyOrStaleRomFolderIsRewrittenWithTheDefault) {
    // No RomFolder line, an empty value, a folder that does not exist, and a path naming
    // settings.ini itself; each one gets the default written in, while other keys such as
    // VolumePercent keep their values.
    const std::string cases[] = {
        "",
        "RomFolder=\r\n",
        "RomFolder=" + WideToUtf8((folder_ / L"gone").c_str()) + "\r\n",
        "RomFolder=" + WideToUtf8(Ini().c_str()) + "\r\n",  // a file, not a folder
    };
    for (const std::string& line : cases) {
        // WriteIni replaces the whole file, so each case starts from its own text.
        WriteIni("[General]\r\nSettingsVersion=2\r\n" + line + "[Audio]\r\nVolumePercent=33\r\n");
        Load();
        EXPECT_EQ(RomFolderPath, DefaultRomFolder()) << line;
        EXPECT_EQ(Value(L"General", L"RomFolder"), DefaultRomFolder()) << line;
        EXPECT_EQ(Value(L"Audio", L"VolumePercent"), L"33") << line;
    }
}

TEST_F(SettingsFile, VersionZeroNamesAreReadAndReplaced) {
    // A file without SettingsVersion counts as version 0: the values are read under the old names
    // and sections, then written under the new ones, the old sections are removed, and unknown
    // keys such as KeepMe survive in Input.
    WriteIni(
        "[Frontend]\r\nFullScreen=1\r\nAutoRun=1\r\nIntegerScale=3\r\nWelcomeShown=1\r\nVSync=1\r\n"
        "CorrectAspect=0\r\nPauseOnFocusLoss=1\r\n"
        "[Audio]\r\nVolume=40\r\nLatencyMs=100\r\nEnabled=0\r\n"
        "[Keyboard]\r\nP1Action0=87\r\nP1Action7=27\r\n"
        "[Gamepad]\r\nAction1=5\r\n"
        "[Input]\r\nSource=1\r\nGamepadDeadzonePercent=50\r\nKeepMe=yes\r\n"
        // Current names in a version-0 file are not read.
        "[General]\r\nVSync=0\r\nRomFolder=" + WideToUtf8(folder_.Path().c_str()) + "\r\n");
    Load();
    const LauncherSettings& s = CurrentSettings;
    EXPECT_EQ(s.FullScreenOnPlay, 1);
    EXPECT_TRUE(AutoRunOnLoad);
    EXPECT_TRUE(WelcomeShown);
    EXPECT_EQ(s.IntegerScale, 3);
    EXPECT_EQ(s.VSync, 1);
    EXPECT_EQ(s.CorrectAspect, 0);
    EXPECT_EQ(s.PauseOnFocusLoss, 1);
    EXPECT_EQ(s.VolumePercent, 40);
    EXPECT_EQ(s.LatencyMs, 100);
    EXPECT_EQ(s.AudioEnabled, 0);
    EXPECT_EQ(s.KeyboardKeys[0], 87);
    EXPECT_EQ(s.KeyboardKeys[7], 65);  // Escape refused
    EXPECT_EQ(s.GamepadActions[1], 5);
    EXPECT_EQ(s.InputSource, 1);
    EXPECT_EQ(s.GamepadDeadzonePercent, 50);
    EXPECT_EQ(RomFolderPath, DefaultRomFolder());  // not read from a version-0 file

    // After migration the file is version 2 and holds the current names; the old Volume key is
    // gone.
    EXPECT_EQ(Value(L"General", L"SettingsVersion"), L"2");
    EXPECT_EQ(Value(L"General", L"FullScreenOnPlay"), L"1");
    EXPECT_EQ(Value(L"General", L"AutoRunOnLoad"), L"1");
    EXPECT_EQ(Value(L"General", L"RomFolder"), DefaultRomFolder());
    EXPECT_EQ(Value(L"Audio", L"VolumePercent"), L"40");
    EXPECT_EQ(Value(L"Audio", L"Volume"), L"<absent>");
    EXPECT_EQ(Value(L"Input", L"Action0"), L"87");
    EXPECT_EQ(Value(L"Input", L"GamepadAction1"), L"5");
    EXPECT_EQ(Value(L"Input", L"Source"), L"1");
    EXPECT_EQ(Value(L"Input", L"KeepMe"), L"yes");
    EXPECT_FALSE(HasSection(L"Frontend"));
    EXPECT_FALSE(HasSection(L"Keyboard"));
    EXPECT_FALSE(HasSection(L"Gamepad"));
}

TEST_F(SettingsFile, NegativeVersionCountsAsVersionZero) {
    // A version of -1 is handled like version 0: the [Frontend] values win over the current-name
    // key in General, and the old section is removed.
    WriteIni("[General]\r\nSettingsVersion=-1\r\nFullScreenOnPlay=1\r\n[Frontend]\r\nFullScreen=0\r\nVSync=1\r\n");
    Load();
    EXPECT_EQ(CurrentSettings.FullScreenOnPlay, 0);
    EXPECT_EQ(CurrentSettings.VSync, 1);
    EXPECT_FALSE(HasSection(L"Frontend"));
    EXPECT_EQ(Value(L"General", L"SettingsVersion"), L"2");
}

TEST_F(SettingsFile, VersionOneIsReadUnderCurrentNamesAndRewrittenAsTwo) {
    CreateDirectoryW(DefaultRomFolder().c_str(), nullptr);
    // Version 1 already uses the current names, so Volume is ignored in favour of VolumePercent;
    // the rewrite adds keys but removes no old section or key.
    WriteIni("[General]\r\nSettingsVersion=1\r\nFullScreenOnPlay=1\r\nRomFolder=" +
             WideToUtf8(DefaultRomFolder().c_str()) +
             "\r\n[Frontend]\r\nFullScreen=0\r\n[Audio]\r\nVolume=10\r\nVolumePercent=55\r\n");
    Load();
    EXPECT_EQ(CurrentSettings.FullScreenOnPlay, 1);
    EXPECT_EQ(CurrentSettings.VolumePercent, 55);
    EXPECT_EQ(Value(L"General", L"SettingsVersion"), L"2");
    EXPECT_EQ(Value(L"Input", L"Action0"), L"38");  // the rewrite added every key
    EXPECT_TRUE(HasSection(L"Frontend"));           // nothing deleted
    EXPECT_EQ(Value(L"Audio", L"Volume"), L"10");
}

TEST_F(SettingsFile, LaterVersionIsReadAndKeptUntilTheNextSave) {
    CreateDirectoryW(DefaultRomFolder().c_str(), nullptr);
    // A newer version is read under the current names and left byte for byte on load; only an
    // explicit save writes version 2.
    WriteIni("[General]\r\nSettingsVersion=3\r\nRomFolder=" + WideToUtf8(DefaultRomFolder().c_str()) +
             "\r\n[Display]\r\nVSync=1\r\n");
    const std::vector<uint8_t> before = ReadFileBytes(Ini());
    Load();
    EXPECT_EQ(CurrentSettings.VSync, 1);
    EXPECT_EQ(ReadFileBytes(Ini()), before);
    SaveSettings();
    EXPECT_EQ(Value(L"General", L"SettingsVersion"), L"2");
}

// One value in one key; field picks which of the record's 26 integers must then hold expected.
struct RangeCase {
    const char* line;  // "[Section]\r\nKey=value", or "Key=value" for General
    int field;         // index into the record as 26 integers
    int32_t expected;
};

void PrintTo(const RangeCase& c, std::ostream* out) { *out << c.line; }

class SettingsRange : public SettingsFile, public testing::WithParamInterface<RangeCase> {};

TEST_P(SettingsRange, ValueIsAcceptedOrReplacedAsDocumented) {
    const std::string line = std::string(GetParam().line) + "\r\n";
    // A line that opens a section goes after General; any other line joins General.
    if (line[0] == '[')
        WriteCurrentIni("", line);
    else
        WriteCurrentIni(line);
    Load();
    // The record is read as an array of int32, which the static_assert above makes match its
    // layout.
    const int32_t* fields = reinterpret_cast<const int32_t*>(&CurrentSettings);
    EXPECT_EQ(fields[GetParam().field], GetParam().expected);
}

// Field indices: 0 FullScreenOnPlay, 1 IntegerScale, 2 CorrectAspect, 6 VolumePercent,
// 7 LatencyMs, 8 InputSource, 9 GamepadDeadzonePercent, 10+ KeyboardKeys, 18+ GamepadActions.
INSTANTIATE_TEST_SUITE_P(Clamps, SettingsRange, testing::Values(
    RangeCase{"[Audio]\r\nVolumePercent=150", 6, 100},
    RangeCase{"[Audio]\r\nVolumePercent=-5", 6, 0},
    RangeCase{"[Audio]\r\nVolumePercent=0", 6, 0},
    RangeCase{"[Audio]\r\nLatencyMs=5", 7, 20},
    RangeCase{"[Audio]\r\nLatencyMs=-30", 7, 20},
    RangeCase{"[Audio]\r\nLatencyMs=1000", 7, 250},
    RangeCase{"[Input]\r\nSource=3", 8, 2},
    RangeCase{"[Input]\r\nSource=-1", 8, 2},
    RangeCase{"[Input]\r\nSource=0", 8, 0},
    RangeCase{"[Input]\r\nGamepadDeadzonePercent=9", 9, 35},
    RangeCase{"[Input]\r\nGamepadDeadzonePercent=95", 9, 35},
    RangeCase{"[Input]\r\nGamepadDeadzonePercent=-50", 9, 35},
    RangeCase{"[Input]\r\nGamepadDeadzonePercent=10", 9, 10},
    RangeCase{"[Input]\r\nGamepadDeadzonePercent=90", 9, 90},
    RangeCase{"IntegerScale=5", 1, 0},
    RangeCase{"IntegerScale=-1", 1, 0},
    RangeCase{"IntegerScale=4", 1, 4},
    RangeCase{"[Display]\r\nCorrectAspect=5", 2, 5},
    RangeCase{"FullScreenOnPlay=-2", 0, -2},
    RangeCase{"[Input]\r\nAction3=27", 13, 39},
    RangeCase{"[Input]\r\nAction0=112", 10, 38},
    RangeCase{"[Input]\r\nAction0=119", 10, 38},
    RangeCase{"[Input]\r\nAction0=120", 10, 120},
    RangeCase{"[Input]\r\nAction0=0", 10, 38},
    RangeCase{"[Input]\r\nAction0=256", 10, 38},
    RangeCase{"[Input]\r\nAction0=-38", 10, 38},
    RangeCase{"[Input]\r\nAction4=32", 14, 32},
    RangeCase{"[Input]\r\nGamepadAction0=21", 18, 1},
    RangeCase{"[Input]\r\nGamepadAction0=0", 18, 1},
    RangeCase{"[Input]\r\nGamepadAction0=-3", 18, 1},
    RangeCase{"[Input]\r\nGamepadAction0=20", 18, 20}),
    [](const testing::TestParamInfo<RangeCase>& info) {
        // Test names keep letters and digits, drop '\r', '\n' and '[', and turn anything else into
        // '_': "[Audio]\r\nVolumePercent=-5" becomes "Audio_VolumePercent__5"; every line differs,
        // so every name is unique.
        std::string name;
        for (const char* c = info.param.line; *c; ++c)
            if (*c != '\r' && *c != '\n' && *c != '[') name += std::isalnum(uint8_t(*c)) ? *c : '_';
        return name;
    });

TEST_F(SettingsFile, FlagsAreHeldAsReadAndWrittenBackByTheirRules) {
    // AutoRunOnLoad=7 counts as true and is saved back as 1, while CorrectAspect=5 is kept and
    // saved as 5; two actions sharing one key are both accepted.
    WriteCurrentIni("AutoRunOnLoad=7\r\n", "[Display]\r\nCorrectAspect=5\r\n[Input]\r\nAction0=65\r\nAction1=65\r\n");
    Load();
    EXPECT_TRUE(AutoRunOnLoad);
    EXPECT_EQ(CurrentSettings.CorrectAspect, 5);
    EXPECT_EQ(CurrentSettings.KeyboardKeys[0], 65);  // duplicates accepted
    EXPECT_EQ(CurrentSettings.KeyboardKeys[1], 65);
    SaveSettings();
    EXPECT_EQ(Value(L"General", L"AutoRunOnLoad"), L"1");
    EXPECT_EQ(Value(L"Display", L"CorrectAspect"), L"5");
}

TEST_F(SettingsFile, SaveWritesNegativeNumbersInDecimal) {
    Load();
    // Extreme values must round-trip as signed decimal text.
    CurrentSettings.FullScreenOnPlay = -2;
    CurrentSettings.VSync = 2147483647;
    SaveSettings();
    EXPECT_EQ(Value(L"General", L"FullScreenOnPlay"), L"-2");
    EXPECT_EQ(Value(L"Display", L"VSync"), L"2147483647");
}

TEST_F(SettingsFile, SaveReportsThatTheFileWasWritten) {
    Load();
    CurrentSettings.VolumePercent = 12;
    // On success SaveSettings returns true and the new value is in the file.
    EXPECT_TRUE(SaveSettings());
    EXPECT_EQ(Value(L"Audio", L"VolumePercent"), L"12");
}

// settings.ini that cannot be written: read-only, held open by another
// program, or a folder in its place.
enum class Unwritable { ReadOnlyFile, HeldOpen, FolderInItsPlace };

struct UnwritableIni {
    const char* name;
    Unwritable how;
};

void PrintTo(const UnwritableIni& c, std::ostream* out) { *out << c.name; }

class UnwritableSettingsFile : public SettingsFile, public testing::WithParamInterface<UnwritableIni> {
protected:
    // Closes a handle still held and clears the read-only attribute, so the file can be deleted
    // afterwards.
    void TearDown() override {
        if (held_ != INVALID_HANDLE_VALUE) CloseHandle(held_);
        SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_NORMAL);
    }

    HANDLE held_ = INVALID_HANDLE_VALUE;
};

TEST_P(UnwritableSettingsFile, SaveReportsTheFailureAndNamesTheFile) {
    WriteCurrentIni("", "[Audio]\r\nVolumePercent=33\r\n");
    Load();
    const std::vector<uint8_t> before = ReadFileBytes(Ini());
    switch (GetParam().how) {
    case Unwritable::ReadOnlyFile: {
        // After the file is marked read-only, the test tries to open it for writing; if that works
        // for this process, the case cannot fail and is skipped.
        ASSERT_TRUE(SetFileAttributesW(Ini().c_str(), FILE_ATTRIBUTE_READONLY));
        // Wine keeps the attribute in the Unix file mode, which does not
        // stop the superuser.
        const HANDLE file = CreateFileW(Ini().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                        OPEN_EXISTING, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            GTEST_SKIP() << "this system writes read-only files for this user";
        }
        break;
    }
    case Unwritable::HeldOpen:
        // Share mode 0 refuses any other open, including the one SaveSettings makes.
        held_ = CreateFileW(Ini().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held_, INVALID_HANDLE_VALUE);
        break;
    case Unwritable::FolderInItsPlace:
        // A folder named settings.ini takes the file's place, so the path exists but cannot be
        // opened as a file.
        ASSERT_TRUE(DeleteFileW(Ini().c_str()));
        ASSERT_TRUE(CreateDirectoryW(Ini().c_str(), nullptr));
        break;
    }
    // A changed value gives the save something new to write.
    CurrentSettings.VolumePercent = 12;
    EXPECT_FALSE(SaveSettings());
    // The failure text names the full path of settings.ini.
    EXPECT_EQ(SettingsNotSavedText(), L"The settings could not be saved to " + Ini() + L".");
    // The handle shares nothing, so it is closed before the file is read back.
    if (held_ != INVALID_HANDLE_VALUE) {
        CloseHandle(held_);
        held_ = INVALID_HANDLE_VALUE;
    }
    // With a folder in its place there are no file bytes to compare.
    if (GetParam().how != Unwritable::FolderInItsPlace) {
        EXPECT_EQ(ReadFileBytes(Ini()), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableSettingsFile,
                         testing::Values(UnwritableIni{"ReadOnlyFile", Unwritable::ReadOnlyFile},
                                         UnwritableIni{"HeldOpen", Unwritable::HeldOpen},
                                         UnwritableIni{"FolderInItsPlace", Unwritable::FolderInItsPlace}),
                         [](const testing::TestParamInfo<UnwritableIni>& info) { return std::string(info.param.name); });

// A program folder whose name lies outside ASCII and outside any one code page.
class UnicodeSettingsFile : public SettingsFile {
protected:
    // The folder name mixes a Latin letter with an accent, CJK characters and Cyrillic, which no
    // single 8-bit code page covers.
    UnicodeSettingsFile() : SettingsFile(L" K\u00f6rvex \u4f60\u597d \u0416") {}
};

TEST_F(UnicodeSettingsFile, AnEmptyFileIsFilledInUtf16) {
    // An empty settings.ini has no byte-order mark, and loading must still fill it in UTF-16,
    // including a RomFolder path outside ASCII.
    ASSERT_TRUE(WriteFileBytes(Ini(), {}));
    Load();
    const std::vector<uint8_t> bytes = ReadFileBytes(Ini());
    ASSERT_GE(bytes.size(), 2u);
    ASSERT_EQ(bytes[0], 0xFF);
    ASSERT_EQ(bytes[1], 0xFE);
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
    EXPECT_NE(text.find(L"RomFolder=" + DefaultRomFolder() + L"\r\n"), std::wstring::npos);
}

TEST_F(UnicodeSettingsFile, RomFolderOutsideAsciiSurvivesTheFile) {
    Load();
    EXPECT_TRUE(DirectoryExists(DefaultRomFolder()));
    EXPECT_EQ(Value(L"General", L"RomFolder"), DefaultRomFolder());
    const std::vector<uint8_t> written = ReadFileBytes(Ini());

    // Read back: accepted as an existing folder, so nothing is rewritten.
    RomFolderPath.clear();
    Load();
    EXPECT_EQ(RomFolderPath, DefaultRomFolder());
    EXPECT_EQ(ReadFileBytes(Ini()), written);

    // A chosen folder of its own.
    const std::wstring chosen = folder_ / L"\u00c9mulation \U0001F3AE";
    ASSERT_TRUE(CreateDirectoryW(chosen.c_str(), nullptr));
    // The global is set, saved and loaded again; the path must come back intact through the file.
    RomFolderPath = chosen;
    SaveSettings();
    Load();
    EXPECT_EQ(RomFolderPath, chosen);
}

}  // namespace
