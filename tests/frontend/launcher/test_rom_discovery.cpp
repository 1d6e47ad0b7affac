// Finding the ROM in the Rom folder, and checking one chosen file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launcher/globals.h"
#include "launcher/message_box_watcher.h"
#include "rom/rom_discovery.h"
#include "support/test_folder.h"

namespace {

const std::vector<uint8_t>& RomBytes() {
    static const std::vector<uint8_t> bytes = ReadFileBytes(L"" KVX_TEST_ROM);
    return bytes;
}

class RomDiscovery : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(RomBytes().empty());
        SelectedRomPath.clear();
        StatusLine = nullptr;
        rom_ = folder_ / L"Rom";
    }
    void TearDown() override { SelectedRomPath.clear(); }
    void Put(const std::wstring& name, bool good) {
        CreateDirectoryW(rom_.c_str(), nullptr);
        std::vector<uint8_t> bytes = RomBytes();
        if (!good) bytes[bytes.size() / 2] ^= 0xFF;
        ASSERT_TRUE(WriteFileBytes(rom_ + L"\\" + name, bytes));
    }

    TestFolder folder_;
    std::wstring rom_;
};

TEST_F(RomDiscovery, AMissingRomFolderIsCreatedAndNothingIsSelected) {
    MessageBoxWatcher boxes;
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
    WriteFileBytes(folder_ / L"Korvex (USA).nes", RomBytes());
    EXPECT_FALSE(DiscoverRomIn(rom_));
}

TEST_F(RomDiscovery, APassingCandidateSetsTheStatusLine) {
    StatusLine = CreateWindowExW(0, L"STATIC", L"before", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    Put(L"game.nes", true);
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
    EXPECT_FALSE(CheckRomCandidate(rom_ + L"\\bad.nes", true));
    EXPECT_FALSE(CheckRomCandidate(rom_ + L"\\missing.nes", true));
    EXPECT_EQ(SelectedRomPath, L"C:\\earlier.nes");
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, L"Korvex ROM");
    EXPECT_EQ(boxes.Boxes()[0].Text, L"SHA-256 does not match Korvex (USA)");
    EXPECT_EQ(boxes.Boxes()[1].Caption, L"Korvex ROM");
    EXPECT_FALSE(boxes.Boxes()[1].Text.empty());
}

}  // namespace
