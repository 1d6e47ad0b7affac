// The adapter over the real core, with the ROM it is sealed to.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "common/text_convert.h"
#include "game/core_adapter.h"
#include "rom/exact_rom.h"
#include "support/test_folder.h"

namespace {

// Loads the ROM named by KVX_TEST_ROM and makes a handle with a core, but attaches nothing; tests
// that need a running machine attach rom_ themselves.
class AdapterOverCore : public testing::Test {
protected:
    void SetUp() override {
        char message[256];
        ASSERT_EQ(LoadRomFile(KVX_TEST_ROM, &rom_, message, sizeof message), 1) << message << " " << KVX_TEST_ROM;
        handle_ = CoreHandleCreate();
        ASSERT_NE(handle_, nullptr);
        ASSERT_NE(handle_->Core, nullptr);
    }
    void TearDown() override {
        CoreHandleDestroy(handle_);
        FreeRomImage(&rom_);
    }

    RomImage rom_{};
    CoreHandle* handle_ = nullptr;
};

// With a null handle every call refuses: 0 for results and counts, and kind 5 for the trap.
// ClearAudio and Destroy are called only to check that they accept null.
TEST(AdapterNullHandle, EveryOperationGivesItsRefusal) {
    run_result result{};
    uint8_t picture[CORE_PICTURE_BYTES];
    FrameInfo info{};
    int16_t samples[4];
    uint8_t byte = 0;
    const RomImage image{&byte, 1};
    EXPECT_EQ(CoreHandleAttachRom(nullptr, &image), 0);
    EXPECT_EQ(CoreHandleRunFrame(nullptr, 0, 0, 0, &result), 0);
    EXPECT_EQ(CoreHandleCopyFrame(nullptr, picture, sizeof picture, &info), 0);
    EXPECT_EQ(CoreHandleAudioAvailable(nullptr), 0u);
    EXPECT_EQ(CoreHandleReadAudio(nullptr, samples, 4), 0u);
    CoreHandleClearAudio(nullptr);
    EXPECT_EQ(CoreHandleFrameNumber(nullptr), 0u);
    EXPECT_EQ(CoreHandlePc(nullptr), 0u);
    EXPECT_EQ(CoreHandleTrapKind(nullptr), 5);
    CoreHandleDestroy(nullptr);
}

TEST(AdapterTrapNames, AreTheCoresNames) {
    const char* const names[] = {"none", "dispatch_miss", "unresolved_boundary", "static_identity_mismatch",
                                 "unknown_mapper_state", "bad_rom", "unsupported_cpu_operation", "bus_fault",
                                 "step_limit", "reentry"};
    // Kinds 0 to 9 name the core's traps in order; anything outside that range gives "unknown",
    // and the null-handle kind 5 reads as "bad_rom".
    for (int kind = 0; kind < 10; ++kind) EXPECT_STREQ(CoreHandleTrapName(kind), names[kind]);
    EXPECT_STREQ(CoreHandleTrapName(10), "unknown");
    EXPECT_STREQ(CoreHandleTrapName(-1), "unknown");
    EXPECT_STREQ(CoreHandleTrapName(CoreHandleTrapKind(nullptr)), "bad_rom");
}

// A fresh attach leaves no trap and keeps the remembered frame number and pc at 0 until a run
// happens.
TEST_F(AdapterOverCore, TheSealedRomAttachesAndStandsAtReset) {
    EXPECT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
    EXPECT_EQ(CoreHandleTrapKind(handle_), 0);
    EXPECT_EQ(CoreHandleFrameNumber(handle_), 0u);
    EXPECT_EQ(CoreHandlePc(handle_), 0u);
}

// With no ROM attached the core refuses the run, so the preset 3 and 0x9000 stay.
TEST_F(AdapterOverCore, RunWithoutRomIsRefusedAndChangesNothing) {
    handle_->LastFrameNumber = 3;
    handle_->LastPc = 0x9000;
    run_result result{};
    EXPECT_EQ(CoreHandleRunFrame(handle_, 0, 0, 0, &result), 0);
    EXPECT_EQ(CoreHandleFrameNumber(handle_), 3u);
    EXPECT_EQ(CoreHandlePc(handle_), 0x9000);
}

TEST_F(AdapterOverCore, EveryRunTheCoreCarriesOutIsRemembered) {
    ASSERT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
    // One step cannot finish a frame: the run ends at the step limit.
    run_result result{};
    // A budget of 1 ends at kind 8, "step_limit". The adapter returns 0 yet still stores pc and
    // vblank_end from the result.
    EXPECT_EQ(CoreHandleRunFrame(handle_, 0, 0, 1, &result), 0);
    EXPECT_EQ(result.completed, 0);
    EXPECT_EQ(result.trap_kind, 8u);
    EXPECT_EQ(CoreHandleTrapKind(handle_), 8);
    EXPECT_STREQ(CoreHandleTrapName(CoreHandleTrapKind(handle_)), "step_limit");
    EXPECT_EQ(CoreHandlePc(handle_), result.pc);
    EXPECT_EQ(CoreHandleFrameNumber(handle_), result.vblank_end);
    EXPECT_NE(CoreHandlePc(handle_), 0u);

    // With the core's own budget (0) the cartridge's first frame completes.
    result = run_result{};
    // Budget 0 leaves the limit to the core; after that first complete frame the remembered frame
    // number is 1.
    EXPECT_EQ(CoreHandleRunFrame(handle_, 0, 0, 0, &result), 1);
    EXPECT_EQ(result.completed, 1);
    EXPECT_EQ(CoreHandleTrapKind(handle_), 0);
    EXPECT_EQ(CoreHandlePc(handle_), result.pc);
    EXPECT_EQ(CoreHandleFrameNumber(handle_), 1u);
}

TEST_F(AdapterOverCore, AttachResetsTheRememberedValuesFirst) {
    ASSERT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
    run_result result{};
    CoreHandleRunFrame(handle_, 0, 0, 1, &result);
    ASSERT_NE(CoreHandlePc(handle_), 0u);

    // Null data or a null image is refused before the handle is reset, so the pc from the one-step
    // run survives.
    const RomImage no_data{nullptr, rom_.Size};
    EXPECT_EQ(CoreHandleAttachRom(handle_, &no_data), 0);
    EXPECT_EQ(CoreHandleAttachRom(handle_, nullptr), 0);
    EXPECT_NE(CoreHandlePc(handle_), 0u);  // refused before the reset

    // Flipping one byte gives an image the core refuses, but the handle was already reset, so pc
    // and frame number read 0.
    std::vector<uint8_t> wrong(rom_.Data, rom_.Data + rom_.Size);
    wrong[1000] ^= 0xFF;
    const RomImage wrong_image{wrong.data(), wrong.size()};
    EXPECT_EQ(CoreHandleAttachRom(handle_, &wrong_image), 0);
    EXPECT_EQ(CoreHandlePc(handle_), 0u);
    EXPECT_EQ(CoreHandleFrameNumber(handle_), 0u);
}

TEST_F(AdapterOverCore, CopyFrameFillsTheInfoEvenWhenTheCopyFails) {
    std::vector<uint8_t> picture(CORE_PICTURE_BYTES + 1);
    FrameInfo info;
    // info is filled with 0xEE first so any field left unset would show. Width 256, Height 240 and
    // zero Reserved words come back even though the copy fails without a ROM.
    std::memset(&info, 0xEE, sizeof info);
    EXPECT_EQ(CoreHandleCopyFrame(handle_, picture.data(), picture.size(), &info), 0);  // no ROM yet
    EXPECT_EQ(info.Width, 256u);
    EXPECT_EQ(info.Height, 240u);
    EXPECT_EQ(info.Reserved[0] | info.Reserved[1] | info.Reserved[2], 0u);

    ASSERT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
    std::memset(&info, 0xEE, sizeof info);
    // One byte short of CORE_PICTURE_BYTES is refused but still fills info. Exactly that size
    // succeeds, and a null picture or null info refuses.
    EXPECT_EQ(CoreHandleCopyFrame(handle_, picture.data(), CORE_PICTURE_BYTES - 1, &info), 0);
    EXPECT_EQ(info.Width, 256u);
    EXPECT_EQ(CoreHandleCopyFrame(handle_, picture.data(), CORE_PICTURE_BYTES, &info), 1);
    EXPECT_EQ(CoreHandleCopyFrame(handle_, nullptr, CORE_PICTURE_BYTES, &info), 0);
    EXPECT_EQ(CoreHandleCopyFrame(handle_, picture.data(), CORE_PICTURE_BYTES, nullptr), 0);
}

TEST_F(AdapterOverCore, AudioReadsNothingForAZeroMaximum) {
    ASSERT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
    int16_t samples[16];
    // A maximum of 0 copies nothing, and after clearing no samples are available.
    EXPECT_EQ(CoreHandleReadAudio(handle_, samples, 0), 0u);
    CoreHandleClearAudio(handle_);
    EXPECT_EQ(CoreHandleAudioAvailable(handle_), 0u);
}

// The quick snapshot file with the real core's blob, in a folder outside ASCII.
class SnapshotFileOverCore : public AdapterOverCore {
protected:
    // The folder name holds a space, a Latin letter and CJK characters, so the path must survive
    // UTF-8 conversion on its way to the snapshot calls.
    SnapshotFileOverCore() : folder_(L" \u00c5 \u4f60\u597d") {}

    void SetUp() override {
        AdapterOverCore::SetUp();
        ASSERT_EQ(CoreHandleAttachRom(handle_, &rom_), 1);
        // The snapshot calls take a UTF-8 path, so the wide test path is converted once here;
        // File() converts it back for the file checks.
        path_ = WideToUtf8((folder_ / L"Quick Save.kvxstate").c_str());
    }

    int Save(std::string* message = nullptr) {
        char buffer[256];
        const int code = CoreHandleSaveSnapshot(handle_, path_.c_str(), buffer, sizeof buffer);
        if (message) *message = buffer;
        return code;
    }
    int Load(std::string* message = nullptr) {
        char buffer[256];
        const int code = CoreHandleLoadSnapshot(handle_, path_.c_str(), buffer, sizeof buffer);
        if (message) *message = buffer;
        return code;
    }
    std::wstring File() const { return Utf8ToWide(path_.c_str()); }

    TestFolder folder_;
    std::string path_;
};

TEST_F(SnapshotFileOverCore, SavedStateLoadsBackAndRestoresTheMachine) {
    std::string message;
    ASSERT_EQ(Save(&message), 0) << message;
    const std::vector<uint8_t> saved = ReadFileBytes(File());
    EXPECT_EQ(saved.size(), core_snapshot_size(handle_->Core));
    // After a save no ".tmp" file remains beside the snapshot.
    EXPECT_FALSE(FileExists(File() + L".tmp"));

    run_result result{};
    // One step changes the machine, so the load has something to undo.
    CoreHandleRunFrame(handle_, 0, 0, 1, &result);  // move the machine on
    ASSERT_EQ(Load(&message), 0) << message;
    EXPECT_EQ(message, "");
    // The machine is the saved one again: it saves the very same bytes.
    ASSERT_EQ(Save(), 0);
    EXPECT_EQ(ReadFileBytes(File()), saved);
}

TEST_F(SnapshotFileOverCore, CutEmptyOrAlteredFilesAreNotCompatible) {
    ASSERT_EQ(Save(), 0);
    const std::vector<uint8_t> saved = ReadFileBytes(File());
    // A size above 148 keeps the 147-byte cut and the one-byte-short copy distinct. The four files
    // are empty, cut, one byte short and bit-flipped, and each must give code 4 with the same
    // message.
    ASSERT_GT(saved.size(), 148u);
    std::vector<uint8_t> altered = saved;
    altered[saved.size() / 2] ^= 0x40;
    const std::vector<std::vector<uint8_t>> files = {
        {}, std::vector<uint8_t>(saved.begin(), saved.begin() + 147),
        std::vector<uint8_t>(saved.begin(), saved.end() - 1), altered};
    for (const std::vector<uint8_t>& bytes : files) {
        ASSERT_TRUE(WriteFileBytes(File(), bytes));
        std::string message;
        EXPECT_EQ(Load(&message), 4) << bytes.size();
        EXPECT_EQ(message, "The snapshot is not compatible");
    }
}

TEST_F(SnapshotFileOverCore, WithoutARomThereIsNoSnapshot) {
    CoreHandle* fresh = CoreHandleCreate();
    ASSERT_NE(fresh, nullptr);
    char message[256];
    // A handle with no ROM has no snapshot: the save gives code 4 with that message, and no file
    // appears.
    EXPECT_EQ(CoreHandleSaveSnapshot(fresh, path_.c_str(), message, sizeof message), 4);
    EXPECT_STREQ(message, "The static core did not provide a snapshot");
    CoreHandleDestroy(fresh);
    EXPECT_FALSE(FileExists(File()));
}

}  // namespace
