// The quick snapshot file's read and write, over the stand-in core.
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "game/core_adapter.h"
#include "game/fake_core.h"
#include "support/test_folder.h"

namespace {

// Fills a buffer with bytes that depend on position and seed, so blobs of different size or seed
// never compare equal. For example, seed 1 gives 1, 32, 63, and so on; at i = 9, 9*31+1 = 280
// wraps to 24 through the uint8_t cast.
std::vector<uint8_t> Pattern(size_t size, uint8_t seed) {
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(i * 31 + seed);
    return bytes;
}

// Each test gets a reset FakeCore, a core handle and a scratch folder. target_ is the snapshot
// path, and temporary_ is its ".tmp" sibling, which no finished save may leave behind.
class SnapshotFile : public testing::Test {
protected:
    // The suffix goes to TestFolder, so a derived fixture can place the folder under a name with
    // non-ASCII characters.
    explicit SnapshotFile(const std::wstring& suffix = L"") : folder_(suffix) {}

    void SetUp() override {
        // FakeCore is global, so it is reset first; no blob, count or result set by an earlier
        // test carries over.
        ResetFakeCore();
        handle_ = CoreHandleCreate();
        ASSERT_NE(handle_, nullptr);
        target_ = folder_ / L"Quick Save.kvxstate";
        temporary_ = target_ + L".tmp";
        // Each save writes this 3000-byte blob (seed 1) unless the test calls UseBlob.
        UseBlob(Pattern(3000, 1));
    }
    void TearDown() override { CoreHandleDestroy(handle_); }

    // Keeps the announced snapshot_size equal to the blob's length. Tests that want the two to
    // differ set the fields directly.
    void UseBlob(const std::vector<uint8_t>& blob) {
        FakeCore.blob = blob;
        FakeCore.snapshot_size = blob.size();
    }

    int Save(const std::wstring& path, std::string* message = nullptr) {
        // The buffer starts as "unchanged", so a test can tell whether the call wrote a message. A
        // success is expected to leave it empty.
        char buffer[256] = "unchanged";
        // The C entry point takes UTF-8 char paths, so the wide path is converted first. The
        // buffer's full size is passed as the capacity.
        const int code = CoreHandleSaveSnapshot(handle_, WideToUtf8(path.c_str()).c_str(), buffer, sizeof buffer);
        if (message) *message = buffer;
        return code;
    }

    int Load(const std::wstring& path, std::string* message = nullptr) {
        char buffer[256] = "unchanged";
        const int code = CoreHandleLoadSnapshot(handle_, WideToUtf8(path.c_str()).c_str(), buffer, sizeof buffer);
        if (message) *message = buffer;
        return code;
    }

    TestFolder folder_;
    CoreHandle* handle_ = nullptr;
    std::wstring target_, temporary_;
};

// Success gives 0 and an empty message. The file holds exactly the blob, with no header or
// trailer.
TEST_F(SnapshotFile, SaveWritesTheBlobAloneAndLeavesNoTemporaryFile) {
    std::string message;
    EXPECT_EQ(Save(target_, &message), 0);
    EXPECT_EQ(message, "");
    EXPECT_EQ(ReadFileBytes(target_), FakeCore.blob);
    EXPECT_FALSE(FileExists(temporary_));
}

// The second blob (1200 bytes) is shorter than the first (3000). If the old file were overwritten
// in place, 1800 stale bytes would remain and the comparison would fail.
TEST_F(SnapshotFile, SavingTwiceKeepsOneFileWithTheSecondBlob) {
    ASSERT_EQ(Save(target_), 0);
    UseBlob(Pattern(1200, 9));
    ASSERT_EQ(Save(target_), 0);
    EXPECT_EQ(ReadFileBytes(target_), Pattern(1200, 9));
    EXPECT_FALSE(FileExists(temporary_));
}

TEST_F(SnapshotFile, ALeftoverTemporaryFileIsTruncatedAndReused) {
    // A 50000-byte leftover temporary file is far longer than the 3000-byte blob. Reusing it
    // without truncation would leave 47000 stale bytes in the target.
    ASSERT_TRUE(WriteFileBytes(temporary_, Pattern(50000, 4)));
    ASSERT_EQ(Save(target_), 0);
    EXPECT_EQ(ReadFileBytes(target_), FakeCore.blob);
    EXPECT_FALSE(FileExists(temporary_));
}

TEST_F(SnapshotFile, LoadHandsTheWholeFileToTheCore) {
    ASSERT_TRUE(WriteFileBytes(target_, Pattern(5000, 7)));
    std::string message;
    EXPECT_EQ(Load(target_, &message), 0);
    EXPECT_EQ(message, "");
    // All 5000 bytes reach the core, not just a prefix.
    EXPECT_EQ(FakeCore.loaded, Pattern(5000, 7));
}

TEST_F(SnapshotFile, SaveThenLoadGivesTheCoreItsOwnBlobBack) {
    ASSERT_EQ(Save(target_), 0);
    ASSERT_EQ(Load(target_), 0);
    EXPECT_EQ(FakeCore.loaded, FakeCore.blob);
}

// no_core is a value-initialised handle that CoreHandleCreate never made. It, a null handle, a
// null path and an empty path each give 1 and the request message. None of them creates the target
// or calls the core's load.
TEST_F(SnapshotFile, InvalidRequestsTouchNoFile) {
    char message[256];
    CoreHandle no_core{};
    const std::string path = WideToUtf8(target_.c_str());
    EXPECT_EQ(CoreHandleSaveSnapshot(nullptr, path.c_str(), message, sizeof message), 1);
    EXPECT_STREQ(message, "Invalid snapshot save request");
    EXPECT_EQ(CoreHandleSaveSnapshot(&no_core, path.c_str(), message, sizeof message), 1);
    EXPECT_EQ(CoreHandleSaveSnapshot(handle_, nullptr, message, sizeof message), 1);
    EXPECT_EQ(CoreHandleSaveSnapshot(handle_, "", message, sizeof message), 1);
    EXPECT_STREQ(message, "Invalid snapshot save request");
    EXPECT_FALSE(FileExists(target_));

    EXPECT_EQ(CoreHandleLoadSnapshot(nullptr, path.c_str(), message, sizeof message), 1);
    EXPECT_STREQ(message, "Invalid snapshot load request");
    EXPECT_EQ(CoreHandleLoadSnapshot(&no_core, path.c_str(), message, sizeof message), 1);
    EXPECT_EQ(CoreHandleLoadSnapshot(handle_, nullptr, message, sizeof message), 1);
    EXPECT_EQ(CoreHandleLoadSnapshot(handle_, "", message, sizeof message), 1);
    EXPECT_STREQ(message, "Invalid snapshot load request");
    EXPECT_EQ(FakeCore.load_calls, 0);
}

TEST_F(SnapshotFile, LoadFailuresAreReportedByCause) {
    std::string message;
    // The target does not exist yet, so opening fails with code 3.
    EXPECT_EQ(Load(target_, &message), 3);
    EXPECT_EQ(message, "The snapshot file could not be opened");

    ASSERT_TRUE(WriteFileBytes(target_, {}));
    EXPECT_EQ(Load(target_, &message), 4);
    EXPECT_EQ(message, "The snapshot is not compatible");
    EXPECT_EQ(FakeCore.load_calls, 0);  // an empty file never reaches the core

    ASSERT_TRUE(WriteFileBytes(target_, Pattern(100, 2)));
    // With load_result 0 the core rejects the data. This 4 therefore comes from the core, after
    // exactly one call, not from the file's size.
    FakeCore.load_result = 0;
    EXPECT_EQ(Load(target_, &message), 4);
    EXPECT_EQ(message, "The snapshot is not compatible");
    EXPECT_EQ(FakeCore.load_calls, 1);
}

// The runtime measures files with a 32-bit position: a file of 2 GiB cannot
// be measured and never reaches the core. Sparse, so it costs no disk.
TEST_F(SnapshotFile, FileOfTwoGibibytesIsNotCompatible) {
    // CREATE_NEW fails if the file already exists, so the size set below is the file's only
    // content.
    const HANDLE file = CreateFileW(target_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    LARGE_INTEGER end;
    // 2147483648 is 2^31, one past the largest signed 32-bit value 2147483647. It is the smallest
    // size a 32-bit position cannot hold.
    end.QuadPart = 2147483648LL;
    const bool sized = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    // The handle is closed before the assertion, so a failed sizing does not leave the file
    // locked.
    CloseHandle(file);
    ASSERT_TRUE(sized);
    std::string message;
    EXPECT_EQ(Load(target_, &message), 4);
    EXPECT_EQ(message, "The snapshot is not compatible");
    EXPECT_EQ(FakeCore.load_calls, 0);
}

TEST_F(SnapshotFile, CoreRefusalsAndMisreportsAreNotWritten) {
    // announced is the size the core reports, save_fails makes its save call fail, and writes is
    // how many bytes it actually writes.
    struct Case {
        const char* what;
        uint64_t announced;
        bool save_fails;
        uint64_t writes;
        int code;
        const char* message;
    };
    // "other size" announces 3000 but writes 2999, so a short write counts as a failed save. 1<<62
    // bytes cannot be allocated and gives code 2.
    const Case cases[] = {
        {"no blob", 0, false, 0, 4, "The static core did not provide a snapshot"},
        {"save fails", 3000, true, 0, 4, "The static core could not save its state"},
        {"other size", 3000, false, 2999, 4, "The static core could not save its state"},
        {"too big to allocate", uint64_t(1) << 62, false, 0, 2, "Not enough memory for the snapshot"},
    };
    // The old 10-byte file is written once. Each case must leave it untouched and must leave no
    // temporary file.
    ASSERT_TRUE(WriteFileBytes(target_, Pattern(10, 5)));
    for (const Case& c : cases) {
        FakeCore.snapshot_size = c.announced;
        FakeCore.save_fails = c.save_fails;
        FakeCore.save_writes = c.writes;
        std::string message;
        EXPECT_EQ(Save(target_, &message), c.code) << c.what;
        EXPECT_EQ(message, c.message) << c.what;
        EXPECT_EQ(ReadFileBytes(target_), Pattern(10, 5)) << c.what;
        EXPECT_FALSE(FileExists(temporary_)) << c.what;
    }
}

TEST_F(SnapshotFile, TemporaryFileThatCannotBeMadeLeavesTheOldFile) {
    ASSERT_TRUE(WriteFileBytes(target_, Pattern(10, 5)));
    // A folder holding the temporary file's name stops it from being opened as a file. The result
    // is 3, and the old target is kept.
    ASSERT_TRUE(CreateDirectoryW(temporary_.c_str(), nullptr));  // a folder takes the name
    std::string message;
    EXPECT_EQ(Save(target_, &message), 3);
    EXPECT_EQ(message, "The temporary snapshot file could not be opened");
    EXPECT_EQ(ReadFileBytes(target_), Pattern(10, 5));

    // The temporary file sits beside a target whose folder does not exist, so this fails at the
    // same step.
    EXPECT_EQ(Save(folder_ / L"missing folder\\Quick Save.kvxstate", &message), 3);
    EXPECT_EQ(message, "The temporary snapshot file could not be opened");
}

TEST_F(SnapshotFile, FailedMoveLeavesTheOldFileAndRemovesTheTemporaryOne) {
    ASSERT_TRUE(WriteFileBytes(target_, Pattern(10, 5)));
    // Held open without sharing, the old file cannot be replaced.
    const HANDLE held = CreateFileW(target_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string message;
    // The save runs while the file is held. The handle is closed right after, so the checks below
    // can read the file: code 3, the old content kept and the temporary file removed.
    const int code = Save(target_, &message);
    CloseHandle(held);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(message, "The snapshot file could not be committed");
    EXPECT_EQ(ReadFileBytes(target_), Pattern(10, 5));
    EXPECT_FALSE(FileExists(temporary_));
}

TEST_F(SnapshotFile, MessagesAreCutToTheCapacity) {
    ASSERT_TRUE(WriteFileBytes(target_, {}));
    const std::string path = WideToUtf8(target_.c_str());
    char message[16];
    std::memset(message, 'x', sizeof message);
    // Capacity 10 keeps nine characters plus the terminator. "The snaps" is the first nine
    // characters of "The snapshot is not compatible", and message[10] keeps its 'x'.
    EXPECT_EQ(CoreHandleLoadSnapshot(handle_, path.c_str(), message, 10), 4);
    EXPECT_STREQ(message, "The snaps");
    EXPECT_EQ(message[10], 'x');
    // A null buffer, or a capacity of 0, still gives code 4 and writes nothing.
    EXPECT_EQ(CoreHandleLoadSnapshot(handle_, path.c_str(), nullptr, 256), 4);
    std::memset(message, 'x', sizeof message);
    EXPECT_EQ(CoreHandleLoadSnapshot(handle_, path.c_str(), message, 0), 4);
    EXPECT_EQ(message[0], 'x');
}

class UnicodeSnapshotFile : public SnapshotFile {
protected:
    // The folder suffix holds Latin, CJK and Cyrillic letters plus a code point above 0xFFFF,
    // which takes a surrogate pair in UTF-16. Save, replace and load are therefore checked beyond
    // ASCII.
    UnicodeSnapshotFile() : SnapshotFile(L" \u00dcbung \u4f60\u597d \u0416\U0001F3AE") {}
};

TEST_F(UnicodeSnapshotFile, SaveReplaceAndLoadWorkInAFolderOutsideAscii) {
    ASSERT_EQ(Save(target_), 0);
    UseBlob(Pattern(777, 3));
    ASSERT_EQ(Save(target_), 0);
    EXPECT_EQ(ReadFileBytes(target_), Pattern(777, 3));
    EXPECT_FALSE(FileExists(temporary_));
    ASSERT_EQ(Load(target_), 0);
    EXPECT_EQ(FakeCore.loaded, Pattern(777, 3));
}

}  // namespace
