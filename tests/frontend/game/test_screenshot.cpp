// Screenshot files: their names and counter, their bytes, and the ways a
// capture fails without leaving a file.
#include "game/screenshot.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "common/program_paths.h"
#include "game/bmp_image.h"
#include "game/live_game.h"
#include "support/test_folder.h"

namespace {

// Checks how screenshots are named and written. ScreenshotFileName builds a name from a local time
// and a four-digit counter. SaveScreenshot writes a BMP into a Screenshots folder inside the given
// program folder, and CaptureScreenshot writes the running game's converted picture beside the
// test program. A save takes the first free counter and writes the header, then rows bottom up in
// blue, green, red order padded to four bytes. When the folder cannot be made it fails and creates
// nothing.
SYSTEMTIME Time(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second, WORD ms) {
    SYSTEMTIME time{};
    time.wYear = year;
    time.wMonth = month;
    time.wDay = day;
    time.wHour = hour;
    time.wMinute = minute;
    time.wSecond = second;
    time.wMilliseconds = ms;
    return time;
}

const SYSTEMTIME kTime = Time(2025, 3, 9, 14, 5, 7, 42);

// The error_code overload makes a missing folder give an empty set instead of throwing.
std::set<std::wstring> FilesIn(const std::wstring& folder) {
    std::set<std::wstring> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.insert(entry.path().filename().wstring());
    return names;
}

// Every field is zero padded, so year 987 becomes 0987, 6 ms becomes 006 and counter 17 becomes
// 0017.
TEST(ScreenshotName, LocalTimeAndCounter) {
    EXPECT_EQ(ScreenshotFileName(kTime, 0), L"Korvex 2025-03-09 14-05-07-042-0000.bmp");
    EXPECT_EQ(ScreenshotFileName(Time(987, 12, 31, 23, 59, 59, 999), 9999),
              L"Korvex 0987-12-31 23-59-59-999-9999.bmp");
    EXPECT_EQ(ScreenshotFileName(Time(2024, 1, 2, 3, 4, 5, 6), 17), L"Korvex 2024-01-02 03-04-05-006-0017.bmp");
}

class ScreenshotFile : public testing::Test {
protected:
    std::wstring Shots() const { return folder / L"Screenshots"; }
    std::wstring Shot(uint32_t counter) const { return Shots() + L"\\" + ScreenshotFileName(kTime, counter); }

    TestFolder folder;
};

// Red sits in a pixel's low byte, so 0xFF0C0B0A is written as 0x0C, 0x0B, 0x0A. Three pixels make
// 9 bytes, padded with 3 zeros to 12, and the bottom row comes first.
TEST_F(ScreenshotFile, BytesAreTheHeaderThenTheRowsBottomUp) {
    // 3 x 2: rows of 9 colour bytes and 3 fill bytes.
    const uint32_t pixels[6] = {0xFF030201u, 0xFF060504u, 0xFF090807u,   // top row
                                0xFF0C0B0Au, 0xFF0F0E0Du, 0xFF121110u};  // bottom row
    ASSERT_TRUE(SaveScreenshot(folder.Path(), pixels, 3, 2, &kTime));
    std::vector<uint8_t> expected(kBmpHeaderSize);
    BuildBmpHeader(3, 2, expected.data());
    const std::vector<uint8_t> rows = {0x0C, 0x0B, 0x0A, 0x0F, 0x0E, 0x0D, 0x12, 0x11, 0x10, 0, 0, 0,
                                       0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0};
    expected.insert(expected.end(), rows.begin(), rows.end());
    EXPECT_EQ(ReadFileBytes(Shot(0)), expected);
    EXPECT_EQ(FilesIn(Shots()), std::set<std::wstring>{ScreenshotFileName(kTime, 0)});
}

// Each pixel holds its x in red and its y in green. A row is 256 * 3 = 768 bytes with no padding,
// so the file is 54 + 768 * 240 = 184374 bytes.
TEST_F(ScreenshotFile, GamePictureIsUprightAt256By240) {
    std::vector<uint32_t> pixels(256 * 240);
    for (uint32_t y = 0; y < 240; ++y)
        for (uint32_t x = 0; x < 256; ++x) pixels[y * 256 + x] = 0xFF000000u | y << 8 | x;
    ASSERT_TRUE(SaveScreenshot(folder.Path(), pixels.data(), 256, 240, &kTime));
    const std::vector<uint8_t> bytes = ReadFileBytes(Shot(0));
    ASSERT_EQ(bytes.size(), 184374u);
    // The file's first row is the picture's bottom row (y 239).
    EXPECT_EQ(bytes[54 + 0], 0);    // blue
    EXPECT_EQ(bytes[54 + 1], 239);  // green = y
    EXPECT_EQ(bytes[54 + 2], 0);    // red = x
    EXPECT_EQ(bytes[54 + 3 * 200 + 2], 200);
    // Its last row is the top one.
    const size_t top = 54 + 239 * 768;
    EXPECT_EQ(bytes[top + 1], 0);
    EXPECT_EQ(bytes[top + 3 * 255 + 2], 255);
}

TEST_F(ScreenshotFile, SameMillisecondTakesTheNextCounter) {
    const uint32_t pixel = 0xFF112233u;
    ASSERT_TRUE(SaveScreenshot(folder.Path(), &pixel, 1, 1, &kTime));
    ASSERT_TRUE(SaveScreenshot(folder.Path(), &pixel, 1, 1, &kTime));
    EXPECT_EQ(FilesIn(Shots()),
              (std::set<std::wstring>{ScreenshotFileName(kTime, 0), ScreenshotFileName(kTime, 1)}));
}

// With counters 0 and 2 taken, the first save takes 1 and the next 3, and the existing files keep
// their text. A 1 by 1 file is 54 + 4 = 58 bytes, its 3 colour bytes padded to 4.
TEST_F(ScreenshotFile, ExistingNameIsLeftAndTheNextFreeCounterTaken) {
    ASSERT_TRUE(CreateDirectoryW(Shots().c_str(), nullptr));
    ASSERT_TRUE(WriteFileText(Shot(0), "keep"));
    ASSERT_TRUE(WriteFileText(Shot(2), "keep too"));
    const uint32_t pixel = 0xFF112233u;
    ASSERT_TRUE(SaveScreenshot(folder.Path(), &pixel, 1, 1, &kTime));
    EXPECT_EQ(ReadFileBytes(Shot(1)).size(), 58u);
    EXPECT_EQ(ReadFileBytes(Shot(0)), std::vector<uint8_t>({'k', 'e', 'e', 'p'}));
    ASSERT_TRUE(SaveScreenshot(folder.Path(), &pixel, 1, 1, &kTime));
    EXPECT_TRUE(FileExists(Shot(3)));
}

// A file where the folder should be makes the save fail and is left in place.
TEST_F(ScreenshotFile, AFileNamedScreenshotsMakesTheCaptureFail) {
    ASSERT_TRUE(WriteFileText(Shots(), "not a folder"));
    const uint32_t pixel = 0;
    EXPECT_FALSE(SaveScreenshot(folder.Path(), &pixel, 1, 1, &kTime));
    EXPECT_TRUE(FileExists(Shots()));
}

TEST_F(ScreenshotFile, MissingProgramFolderFailsAndCreatesNothing) {
    const uint32_t pixel = 0;
    EXPECT_FALSE(SaveScreenshot(folder / L"gone", &pixel, 1, 1, &kTime));
    EXPECT_FALSE(DirectoryExists(folder / L"gone"));
}

// 0xFF0000FF has red 0xFF in its low byte, which lands third among the pixel's bytes.
TEST_F(ScreenshotFile, UnicodeProgramFolder) {
    TestFolder unicode(L"-\u00dcn\u00efc\u00f6d\u00e9-\u96ea");
    const uint32_t pixel = 0xFF0000FFu;
    ASSERT_TRUE(SaveScreenshot(unicode.Path(), &pixel, 1, 1, &kTime));
    const std::vector<uint8_t> bytes = ReadFileBytes(unicode / L"Screenshots" + L"\\" + ScreenshotFileName(kTime, 0));
    ASSERT_EQ(bytes.size(), 58u);
    EXPECT_EQ(bytes[54 + 2], 0xFF);  // red
}

// 300000 bytes, each the low byte of i * 7, are written in one call and must read back unchanged.
TEST_F(ScreenshotFile, WriteAllBytesWritesEverythingOrReportsFailure) {
    const std::wstring path = folder / L"bytes.bin";
    std::vector<uint8_t> bytes(300000);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(WriteAllBytes(file, bytes.data(), uint32_t(bytes.size())));
    CloseHandle(file);
    EXPECT_EQ(ReadFileBytes(path), bytes);

    // Opened for reading only: the write fails.
    file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(WriteAllBytes(file, bytes.data(), 10));
    CloseHandle(file);

    // Nothing to write: true without a call.
    EXPECT_TRUE(WriteAllBytes(INVALID_HANDLE_VALUE, nullptr, 0));
}

// CaptureScreenshot works on the running game's converted picture. Its
// folder beside the test program is one for every test process, so these
// tests take it one at a time.
class CaptureFromGame : public testing::Test {
protected:
    // A named mutex shared by every test process guards the one Screenshots folder beside the
    // program, and only a timeout fails the wait. existed and before record the folder so TearDown
    // removes just what a test added.
    void SetUp() override {
        lock = CreateMutexW(nullptr, FALSE, L"KvxProgramScreenshots");
        ASSERT_NE(lock, nullptr);
        ASSERT_NE(WaitForSingleObject(lock, 60000), WAIT_TIMEOUT);
        game = std::make_unique<LiveGame>();
        shots = ProgramDirectory() + L"\\Screenshots";
        existed = DirectoryExists(shots);
        before = FilesIn(shots);
    }
    // Deletes only names absent before the test, and removes the folder only if the test made it.
    void TearDown() override {
        for (const std::wstring& name : FilesIn(shots))
            if (!before.count(name)) DeleteFileW((shots + L"\\" + name).c_str());
        if (!existed) RemoveDirectoryW(shots.c_str());
        if (lock) {
            ReleaseMutex(lock);
            CloseHandle(lock);
        }
    }

    HANDLE lock = nullptr;
    std::unique_ptr<LiveGame> game;
    std::wstring shots;
    bool existed = false;
    std::set<std::wstring> before;
};

// Each case breaks one limit: HasFrame unset, a width outside 1 to 256 or a height outside 1 to
// 240. None may create the folder or a file.
TEST_F(CaptureFromGame, WithoutAGameOrPictureCreatesNothing) {
    EXPECT_FALSE(CaptureScreenshot(nullptr));
    struct Case {
        uint32_t has_frame;
        int32_t width, height;
    };
    for (const Case& c : {Case{0, 256, 240}, Case{1, 0, 240}, Case{1, 257, 240}, Case{1, 256, 0}, Case{1, 256, 241},
                          Case{1, -1, 240}}) {
        game->video.HasFrame = c.has_frame;
        game->video.FrameWidth = c.width;
        game->video.FrameHeight = c.height;
        EXPECT_FALSE(CaptureScreenshot(game.get())) << c.has_frame << " " << c.width << "x" << c.height;
    }
    EXPECT_EQ(DirectoryExists(shots), existed);
    EXPECT_EQ(FilesIn(shots), before);
}

// Two indices make a 2 by 1 picture: 6 colour bytes padded to 8, so the file is 62 bytes. Each
// pixel's bytes come from bits 16 to 23, then 8 to 15, then 0 to 7 of the presenter's value.
TEST_F(CaptureFromGame, WritesThePresentersPictureBesideTheProgram) {
    const uint8_t indices[2] = {0x16, 0x2A};
    ASSERT_EQ(UploadFrame(&game->video, indices, 2, 1), 1);
    ASSERT_TRUE(CaptureScreenshot(game.get()));
    std::set<std::wstring> added;
    for (const std::wstring& name : FilesIn(shots))
        if (!before.count(name)) added.insert(name);
    ASSERT_EQ(added.size(), 1u);
    const std::wstring name = *added.begin();
    EXPECT_EQ(name.rfind(L"Korvex ", 0), 0u);
    const std::vector<uint8_t> bytes = ReadFileBytes(shots + L"\\" + name);
    ASSERT_EQ(bytes.size(), 54u + 8u);
    for (int x = 0; x < 2; ++x) {
        const uint32_t pixel = game->video.Pixels[x];
        EXPECT_EQ(bytes[54 + 3 * x + 0], uint8_t(pixel >> 16));
        EXPECT_EQ(bytes[54 + 3 * x + 1], uint8_t(pixel >> 8));
        EXPECT_EQ(bytes[54 + 3 * x + 2], uint8_t(pixel));
    }
}

}  // namespace
