/*
 * Tests LoadRomFile, which reads a whole file named by a UTF-8 path into a heap block held by a
 * RomImage, and FreeRomImage, which releases that block. Each failure returns 0 with a fixed
 * message cut to the caller's capacity. When a file cannot be opened or sized, the image is
 * cleared; when the request itself is invalid, the image is left untouched. FreeRomImage resets
 * Data to null and Size to 0, so repeated calls are harmless. Test files are made inside
 * TestFolder folders whose names lie outside ASCII.
 */
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "rom/rom_image.h"
#include "support/test_folder.h"

namespace {

// LoadRomFile takes narrow paths, so wide test paths go through WideToUtf8.
std::string Utf8(const std::wstring& path) { return WideToUtf8(path.c_str()); }

TEST(LoadRomFile, ReadsTheWholeFileUnderANameOutsideAscii) {
    TestFolder folder(L" \u00c4\u4f60\u597d");
    const std::wstring path = folder / L"K\u00f6rvex \u0416 (USA).nes";
    std::vector<uint8_t> bytes(70000);
    // (i * 7 + 3) cut to a byte repeats only every 256 bytes, since 7 is odd, so a shifted or
    // truncated read changes what memcmp sees; 70000 bytes is also more than 65535.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 7 + 3);
    ASSERT_TRUE(WriteFileBytes(path, bytes));

    RomImage image{};
    char message[256] = "unchanged";
    ASSERT_EQ(LoadRomFile(Utf8(path).c_str(), &image, message, sizeof message), 1);
    // On success the message is set to an empty string rather than left as it was.
    EXPECT_STREQ(message, "");
    ASSERT_EQ(image.Size, bytes.size());
    EXPECT_EQ(std::memcmp(image.Data, bytes.data(), bytes.size()), 0);
    FreeRomImage(&image);
    EXPECT_EQ(image.Data, nullptr);
    EXPECT_EQ(image.Size, 0u);
}

TEST(LoadRomFile, EmptyFileLoadsAsAnEmptyButPresentImage) {
    TestFolder folder;
    ASSERT_TRUE(WriteFileBytes(folder / L"empty.nes", {}));
    RomImage image{};
    char message[256];
    ASSERT_EQ(LoadRomFile(Utf8(folder / L"empty.nes").c_str(), &image, message, sizeof message), 1);
    // Even for zero bytes Data is non-null, which keeps a loaded empty file apart from an image
    // that was never loaded.
    EXPECT_NE(image.Data, nullptr);
    EXPECT_EQ(image.Size, 0u);
    FreeRomImage(&image);
}

TEST(LoadRomFile, UnopenablePathsSayCannotOpenAndLeaveTheImageEmpty) {
    TestFolder folder;
    // Three paths: the empty string, a file that does not exist, and the folder itself.
    const std::string paths[] = {"", Utf8(folder / L"missing.nes"), Utf8(folder.Path())};
    for (const std::string& path : paths) {
        uint8_t stale = 0;
        // The stale pointer lets the test see that the failure resets both fields.
        RomImage image{&stale, 1};  // overwritten, not freed
        char message[256];
        EXPECT_EQ(LoadRomFile(path.c_str(), &image, message, sizeof message), 0) << path;
        EXPECT_STREQ(message, "Cannot open ROM") << path;
        EXPECT_EQ(image.Data, nullptr);
        EXPECT_EQ(image.Size, 0u);
    }
}

TEST(LoadRomFile, NullPathOrImageIsAnInvalidRequest) {
    uint8_t byte = 0;
    RomImage image{&byte, 1};
    char message[256];
    // An invalid request is rejected before the image is touched, unlike the open failures above,
    // which clear it.
    EXPECT_EQ(LoadRomFile(nullptr, &image, message, sizeof message), 0);
    EXPECT_STREQ(message, "Invalid ROM path or output");
    EXPECT_EQ(image.Data, &byte);  // left as it was
    EXPECT_EQ(image.Size, 1u);
    EXPECT_EQ(LoadRomFile("x.nes", nullptr, message, sizeof message), 0);
    EXPECT_STREQ(message, "Invalid ROM path or output");
}

// The runtime measures files with a 32-bit position: one of 2 GiB is refused
// before anything is allocated. The file is sparse, so it costs no disk.
TEST(LoadRomFile, FileOfTwoGibibytesCannotBeSized) {
    TestFolder folder;
    const std::wstring path = folder / L"huge.nes";
    const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // 2147483648 is 2^31, one past the largest signed 32-bit file position.
    end.QuadPart = 2147483648LL;
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    ASSERT_TRUE(sized);

    RomImage image{};
    char message[256];
    EXPECT_EQ(LoadRomFile(Utf8(path).c_str(), &image, message, sizeof message), 0);
    EXPECT_STREQ(message, "Cannot size ROM");
    EXPECT_EQ(image.Data, nullptr);
}

TEST(LoadRomFile, MessageIsCutToTheCapacity) {
    RomImage image{};
    char message[4] = {'x', 'x', 'x', 'x'};
    // Capacity 1 leaves room only for the terminator; message[1] still holding 'x' shows nothing
    // was written past the capacity.
    EXPECT_EQ(LoadRomFile("", &image, message, 1), 0);
    EXPECT_EQ(message[0], '\0');
    EXPECT_EQ(message[1], 'x');
    // A null message buffer still yields the failure result.
    EXPECT_EQ(LoadRomFile("", &image, nullptr, 256), 0);
}

TEST(FreeRomImage, IsHarmlessOnEmptyNullAndFreedImages) {
    FreeRomImage(nullptr);
    RomImage image{};
    FreeRomImage(&image);
    image.Data = static_cast<uint8_t*>(std::malloc(8));
    image.Size = 8;
    FreeRomImage(&image);
    // The second call finds Data already null and must leave the image empty.
    FreeRomImage(&image);
    EXPECT_EQ(image.Data, nullptr);
    EXPECT_EQ(image.Size, 0u);
}

}  // namespace
