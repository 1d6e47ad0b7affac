// Finding the ROM in the Rom folder, and checking one chosen file.
#include <gtest/gtest.h>
#include <windows.h>
#include <dlgs.h>

#include <string>
#include <vector>

#include "launcher/globals.h"
#include "launcher/rom_discovery.h"
#include "settings/launcher_settings.h"
#include "support/message_box_watcher.h"
#include "support/test_folder.h"

namespace {

// The file is read once and shared by every test. SetUp fails each test if the bytes are empty.
const std::vector<uint8_t>& RomBytes() {
    static const std::vector<uint8_t> bytes = ReadFileBytes(L"" KVX_TEST_ROM);
    return bytes;
}

class RomDiscovery : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(RomBytes().empty());
        // SelectedRomPath and StatusLine are globals shared by all tests, so each test starts with
        // no selection and no status control.
        SelectedRomPath.clear();
        StatusLine = nullptr;
        // The Rom folder is not created here; Put creates it on demand, and the first test needs
        // it to be missing.
        rom_ = folder_ / L"Rom";
    }
    void TearDown() override { SelectedRomPath.clear(); }
    void Put(const std::wstring& name, bool good) {
        // The return value is ignored, so a second Put into an existing folder still goes on to
        // write.
        CreateDirectoryW(rom_.c_str(), nullptr);
        std::vector<uint8_t> bytes = RomBytes();
        // A bad copy flips every bit of the middle byte (byte 8 of a 16-byte file), so the size
        // stays the same but the SHA-256 differs.
        if (!good) bytes[bytes.size() / 2] ^= 0xFF;
        ASSERT_TRUE(WriteFileBytes(rom_ + L"\\" + name, bytes));
    }

    TestFolder folder_;
    std::wstring rom_;
};

TEST_F(RomDiscovery, AMissingRomFolderIsCreatedAndNothingIsSelected) {
    MessageBoxWatcher boxes;
    // Discovery creates the missing folder, returns false and shows no message box.
    EXPECT_FALSE(DiscoverRomIn(rom_));
    EXPECT_TRUE(DirectoryExists(rom_));
    EXPECT_TRUE(SelectedRomPath.empty());
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RomDiscovery, TheExactNameComesFirstThenEveryOtherNesFileOnce) {
    Put(L"b.nes", false);
    Put(L"korvex (usa).NES", false);
    CreateDirectoryW((rom_ + L"\\folder.nes").c_str(), nullptr);
    WriteFileText(rom_ + L"\\readme.txt", "x");
    // Candidates are not verified, so the bad b.nes is still listed. The exact name matches
    // case-insensitively and is returned with its canonical spelling. A directory ending in .nes
    // and the .txt file are left out.
    const std::vector<std::wstring> candidates = RomCandidates(rom_);
    ASSERT_EQ(candidates.size(), 2u);
    EXPECT_EQ(candidates[0], rom_ + L"\\Korvex (USA).nes");
    EXPECT_EQ(candidates[1], rom_ + L"\\b.nes");
}

TEST_F(RomDiscovery, TheDumpIsFoundUnderAnotherName) {
    Put(L"game.nes", true);
    EXPECT_TRUE(DiscoverRomIn(rom_));
    EXPECT_EQ(SelectedRomPath, rom_ + L"\\game.nes");
}

TEST_F(RomDiscovery, ABadDumpUnderTheExactNameIsPassedOverInSilence) {
    MessageBoxWatcher boxes;
    Put(L"Korvex (USA).nes", false);
    Put(L"other.nes", true);
    // Discovery moves on to the next candidate when the exact name fails its check, without
    // reporting that failure.
    EXPECT_TRUE(DiscoverRomIn(rom_));
    EXPECT_EQ(SelectedRomPath, rom_ + L"\\other.nes");
    EXPECT_TRUE(boxes.Boxes().empty());
}

TEST_F(RomDiscovery, TheExactNameWinsOverOtherGoodFiles) {
    Put(L"a.nes", true);
    Put(L"Korvex (USA).nes", true);
    EXPECT_TRUE(DiscoverRomIn(rom_));
    EXPECT_EQ(SelectedRomPath, rom_ + L"\\Korvex (USA).nes");
}

TEST_F(RomDiscovery, AGoodFileBesideTheRomFolderIsNotFound) {
    // The file sits in the parent of the Rom folder, which discovery does not search.
    WriteFileBytes(folder_ / L"Korvex (USA).nes", RomBytes());
    EXPECT_FALSE(DiscoverRomIn(rom_));
}

TEST_F(RomDiscovery, APassingCandidateSetsTheStatusLine) {
    // A plain STATIC window is enough for CheckRomCandidate to write its status text into.
    StatusLine = CreateWindowExW(0, L"STATIC", L"before", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Put(L"game.nes", true);
    // The second argument false means a failure would not be reported; a pass still updates the
    // status line.
    EXPECT_TRUE(CheckRomCandidate(rom_ + L"\\game.nes", false));
    wchar_t text[128] = {};
    GetWindowTextW(StatusLine, text, 128);
    EXPECT_STREQ(text, L"Exact Korvex (USA) ROM ready. Select Run or press F7.");
    DestroyWindow(StatusLine);
    StatusLine = nullptr;
}

TEST_F(RomDiscovery, AChosenBadFileIsReportedAndKeepsTheEarlierSelection) {
    MessageBoxWatcher boxes;
    SelectedRomPath = L"C:\\earlier.nes";
    Put(L"bad.nes", false);
    // With true, each failure shows one message box: one for the hash mismatch and one for the
    // file that does not exist. The missing-file text is only checked to be non-empty.
    EXPECT_FALSE(CheckRomCandidate(rom_ + L"\\bad.nes", true));
    EXPECT_FALSE(CheckRomCandidate(rom_ + L"\\missing.nes", true));
    EXPECT_EQ(SelectedRomPath, L"C:\\earlier.nes");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, L"Korvex ROM");
    EXPECT_EQ(boxes.Boxes()[0].Text, L"SHA-256 does not match Korvex (USA)");
    EXPECT_EQ(boxes.Boxes()[1].Caption, L"Korvex ROM");
    EXPECT_FALSE(boxes.Boxes()[1].Text.empty());
}

// Answers the first open-file dialog of this thread with one path, as a
// user who types it and presses Open.
class DialogAnswer {
public:
    // The state is static because the hook procedure gets no context pointer. The hook watches
    // only this thread, so one instance at a time is expected.
    explicit DialogAnswer(const std::wstring& path) {
        Path = path;
        Title.clear();
        Hook = SetWindowsHookExW(WH_CBT, Answer, nullptr, GetCurrentThreadId());
    }
    // Unhooking here limits the answering to the scope that holds the object.
    ~DialogAnswer() { UnhookWindowsHookEx(Hook); }
    DialogAnswer(const DialogAnswer&) = delete;
    DialogAnswer& operator=(const DialogAnswer&) = delete;

    static inline std::wstring Path;
    static inline std::wstring Title;  // the dialog's caption, once it showed

private:
    static LRESULT CALLBACK Answer(int code, WPARAM wparam, LPARAM lparam) {
        // HCBT_ACTIVATE arrives as a window is about to be activated. The empty Title marks that
        // no dialog has been answered yet, so later dialogs are left alone.
        if (code == HCBT_ACTIVATE && Title.empty()) {
            HWND dialog = reinterpret_cast<HWND>(wparam);
            wchar_t name[32] = {};
            GetClassNameW(dialog, name, 32);
            // #32770 is the system dialog window class, which the open-file dialog uses.
            if (lstrcmpW(name, L"#32770") == 0) {
                wchar_t caption[128] = {};
                GetWindowTextW(dialog, caption, 128);
                Title = caption;
                // edt1 is the file-name edit of the older dialog layout and cmb13 the file-name
                // combo of the newer one; the path goes into whichever exists.
                if (!SetDlgItemTextW(dialog, edt1, Path.c_str())) SetDlgItemTextW(dialog, cmb13, Path.c_str());
                // IDOK is posted rather than sent so that activation finishes before the dialog
                // handles Open.
                PostMessageW(dialog, WM_COMMAND, IDOK, 0);
            }
        }
        return CallNextHookEx(Hook, code, wparam, lparam);
    }
    static inline HHOOK Hook = nullptr;
};

// Settings are saved into the test folder, and RomFolderPath starts at a marker value so that any
// change to it shows.
class RomBrowsing : public RomDiscovery {
protected:
    void SetUp() override {
        RomDiscovery::SetUp();
        SettingsIniPath = folder_ / L"settings.ini";
        RomFolderPath = L"C:\\before";
    }
};

TEST_F(RomBrowsing, AChosenGoodFileIsSelectedAndItsFolderSaved) {
    Put(L"x.nes", true);
    {
        DialogAnswer answer(rom_ + L"\\x.nes");
        // A null owner is passed, so the dialog has no owner window.
        EXPECT_TRUE(BrowseForRom(nullptr));
        EXPECT_EQ(DialogAnswer::Title, L"Select Korvex (USA) ROM");
    }
    EXPECT_EQ(SelectedRomPath, rom_ + L"\\x.nes");
    // The folder of the chosen file is kept without a trailing backslash, both in memory and under
    // [General] RomFolder in settings.ini.
    EXPECT_EQ(RomFolderPath, rom_) << "no trailing backslash";
    wchar_t saved[512] = {};
    GetPrivateProfileStringW(L"General", L"RomFolder", L"", saved, 512, SettingsIniPath.c_str());
    EXPECT_EQ(std::wstring(saved), rom_);
}

TEST_F(RomBrowsing, ACancelledDialogChangesNothing) {
    MessageBoxWatcher boxes;  // presses Cancel
    SelectedRomPath = L"C:\\earlier.nes";
    EXPECT_FALSE(BrowseForRom(nullptr));
    ASSERT_EQ(boxes.Boxes().size(), 1u) << "the dialog itself, and no message after it";
    EXPECT_EQ(boxes.Boxes()[0].Caption, L"Select Korvex (USA) ROM");
    EXPECT_EQ(SelectedRomPath, L"C:\\earlier.nes");
    EXPECT_EQ(RomFolderPath, L"C:\\before");
    // No settings.ini exists afterwards, which shows that a cancel writes nothing.
    EXPECT_FALSE(FileExists(SettingsIniPath));
}

}  // namespace
