// The quick snapshot over the real core: where the file goes, what a save
// and a load change in the running game, and the failures that lose nothing.
#include "game/quick_snapshot.h"

#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "common/program_paths.h"
#include "common/text_convert.h"
#include "game/core_adapter.h"
#include "game/live_game.h"
#include "media/audio_output.h"
#include "media/sdl3/audio_device_mode.h"
#include "rom/rom_image.h"
#include "support/test_folder.h"

namespace {

// Exercises QuickSave and QuickLoad, and their In forms that take a program folder, over a real
// core with the test ROM attached. The fixture builds a LiveGame as the snapshot code sees it and
// runs eight frames so the state is past reset. It compares whole machine states through State,
// which asks the core for its blob. A save writes that blob to Snapshots\Quick Save.kvxstate and
// changes nothing in the game. A load restores it and resets filters, queued audio, picture and
// deadline, while every failure leaves file and game as they were.
TEST(QuickSnapshotPath, BesideTheProgramInSnapshots) {
    EXPECT_EQ(QuickSnapshotPath(), ProgramDirectory() + L"\\Snapshots\\Quick Save.kvxstate");
    EXPECT_EQ(QuickSnapshotPathIn(L"D:\\Games"), L"D:\\Games\\Snapshots\\Quick Save.kvxstate");
}

// Null games fail all four calls without making the Snapshots folder.
TEST(QuickSnapshotNoGame, SaveAndLoadFailAndTouchNothing) {
    TestFolder folder;
    EXPECT_FALSE(QuickSaveIn(nullptr, folder.Path()));
    EXPECT_FALSE(QuickLoadIn(nullptr, folder.Path()));
    EXPECT_FALSE(QuickSave(nullptr));
    EXPECT_FALSE(QuickLoad(nullptr));
    EXPECT_FALSE(DirectoryExists(folder / L"Snapshots"));
}

// A running game as far as the snapshot commands see it: the core with the
// ROM attached and some frames run, sound on the layer's manual device.
class QuickSnapshot : public testing::Test {
protected:
    void SetUp() override { MakeGame(game, rom); }
    void TearDown() override {
        // Both games are torn down alike; other exists only in the test that makes a second game.
        for (LiveGame* g : {game.get(), other.get()}) {
            if (!g) continue;
            CloseAudioOutput(&g->audio);
            CoreHandleDestroy(g->core);
        }
        FreeRomImage(&rom);
        FreeRomImage(&other_rom);
        sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::WaveOut);
    }

    // Reads the counter frequency from the real performance counter and opens sound on the manual
    // device so no hardware is needed. The eight frames make the saved state differ from a fresh
    // reset.
    void MakeGame(std::unique_ptr<LiveGame>& g, RomImage& image) {
        char message[256];
        ASSERT_EQ(LoadRomFile(KVX_TEST_ROM, &image, message, sizeof message), 1) << message;
        g = std::make_unique<LiveGame>();
        g->core = CoreHandleCreate();
        ASSERT_NE(g->core, nullptr);
        ASSERT_EQ(CoreHandleAttachRom(g->core, &image), 1);
        LARGE_INTEGER frequency{};
        QueryPerformanceFrequency(&frequency);
        g->counterFrequency = frequency.QuadPart;
        sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Manual);
        wchar_t text[384] = L"";
        ASSERT_EQ(OpenAudioOutput(&g->audio, 70, 60, text, 384), 1) << text;
        RunFrames(g.get(), 8);
    }

    static void RunFrames(LiveGame* g, int count) {
        for (int i = 0; i < count; ++i) {
            run_result result{};
            // The helper stops at the first frame the core does not report as run.
            ASSERT_EQ(CoreHandleRunFrame(g->core, 0, 0, 0, &result), 1);
        }
    }

    // The machine's whole state as the core would save it now.
    static std::vector<uint8_t> State(LiveGame* g) {
        // Sized by the core's own snapshot size, so comparing two such vectors compares whole
        // machine states.
        std::vector<uint8_t> blob(core_snapshot_size(g->core->Core));
        uint64_t written = 0;
        EXPECT_EQ(core_save_snapshot(g->core->Core, blob.data(), blob.size(), &written), 1);
        return blob;
    }

    std::wstring SnapshotFile() const { return QuickSnapshotPathIn(folder.Path()); }

    // Fields a failed load must leave alone, and a successful one resets.
    void Disturb() {
        // Every value differs from what a load sets. paused, trapReported, heldKeys and pressLatch
        // are set too, for the test that checks which fields a load keeps.
        game->filterPrevious = 11;
        game->filterHighPass = -22;
        game->filterLowPass = 33;
        game->deadline = 12345.0;
        std::memset(game->picture, 0x3F, sizeof game->picture);
        game->paused = true;
        game->trapReported = true;
        game->heldKeys = 0x90;
        game->pressLatch = 0x08;
    }
    void ExpectUndisturbed() const {
        EXPECT_EQ(game->filterPrevious, 11);
        EXPECT_EQ(game->filterHighPass, -22);
        EXPECT_EQ(game->filterLowPass, 33);
        EXPECT_EQ(game->deadline, 12345.0);
        EXPECT_EQ(game->picture[0], 0x3F);
        // No picture is uploaded in these tests before a failed load, so HasFrame must still be 0.
        EXPECT_EQ(game->video.HasFrame, 0u);
    }
    // One frame's length in counter units: the frequency divided by kFramesPerSecond.
    double Period() const { return double(game->counterFrequency) / kFramesPerSecond; }
    static double Now() {
        LARGE_INTEGER now{};
        QueryPerformanceCounter(&now);
        return double(now.QuadPart);
    }

    TestFolder folder;
    RomImage rom{};
    RomImage other_rom{};
    std::unique_ptr<LiveGame> game;
    std::unique_ptr<LiveGame> other;
};

// The file must equal the core's blob, with no .tmp left beside it. The deadline, pause and filter
// values set before the save are still there after it.
TEST_F(QuickSnapshot, SaveWritesTheCoresBlobAndLeavesTheGameAlone) {
    game->deadline = 777.0;
    game->paused = true;
    game->filterHighPass = 5;
    const std::vector<uint8_t> state = State(game.get());
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    EXPECT_EQ(ReadFileBytes(SnapshotFile()), state);
    EXPECT_FALSE(FileExists(SnapshotFile() + L".tmp"));
    EXPECT_EQ(State(game.get()), state);
    EXPECT_EQ(game->deadline, 777.0);
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->filterHighPass, 5);
}

// Three more frames change the state, and the second save replaces the file with the later blob.
TEST_F(QuickSnapshot, SecondSaveReplacesTheFirst) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    RunFrames(game.get(), 3);
    const std::vector<uint8_t> later = State(game.get());
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    EXPECT_EQ(ReadFileBytes(SnapshotFile()), later);
    EXPECT_FALSE(FileExists(SnapshotFile() + L".tmp"));
}

// Before the load, five frames move the state on, the host fields are disturbed and 3000 samples
// are queued. The load must restore the saved state and zero the three filter values. It must also
// empty the stream with Priming set to 1 and put back the saved picture, converted as UploadFrame
// converts it. The deadline must fall one period after some counter read between before and after.
TEST_F(QuickSnapshot, LoadRestoresTheStateAndBringsTheHostInLine) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    const std::vector<uint8_t> saved = State(game.get());
    uint8_t saved_picture[kIndexPictureBytes];
    FrameInfo info{};
    ASSERT_EQ(CoreHandleCopyFrame(game->core, saved_picture, sizeof saved_picture, &info), 1);
    RunFrames(game.get(), 5);
    ASSERT_NE(State(game.get()), saved);
    Disturb();
    const std::vector<int16_t> samples(3000, 1234);
    QueueAudio(&game->audio, samples.data(), samples.size());
    ASSERT_GT(SDL_GetAudioStreamQueued(game->audio.Stream), 0);

    const double before = Now();
    ASSERT_TRUE(QuickLoadIn(game.get(), folder.Path()));
    const double after = Now();
    EXPECT_EQ(State(game.get()), saved);
    EXPECT_EQ(game->filterPrevious, 0);
    EXPECT_EQ(game->filterHighPass, 0);
    EXPECT_EQ(game->filterLowPass, 0);
    EXPECT_EQ(SDL_GetAudioStreamQueued(game->audio.Stream), 0);
    EXPECT_EQ(game->audio.Priming, 1u);
    EXPECT_EQ(std::memcmp(game->picture, saved_picture, sizeof saved_picture), 0);
    VideoPresenter expected{};
    ASSERT_EQ(UploadFrame(&expected, saved_picture, 256, 240), 1);
    EXPECT_EQ(game->video.HasFrame, 1u);
    EXPECT_EQ(std::memcmp(game->video.Pixels, expected.Pixels, sizeof expected.Pixels), 0);
    EXPECT_GE(game->deadline, before + Period());
    EXPECT_LE(game->deadline, after + Period());
    // A good snapshot lets a stopped game go on, so its next failure is
    // reported again.
    EXPECT_FALSE(game->trapReported);
    // Left as they were.
    EXPECT_TRUE(game->paused);
    EXPECT_EQ(game->heldKeys, 0x90);
    EXPECT_EQ(game->pressLatch, 0x08);
}

// With its audio closed the game still loads, so a load does not need an open stream.
TEST_F(QuickSnapshot, LoadIntoASilentGame) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    CloseAudioOutput(&game->audio);
    EXPECT_TRUE(QuickLoadIn(game.get(), folder.Path()));
}

// A second game of the same ROM, run further on, takes the first game's snapshot and ends with an
// identical state.
TEST_F(QuickSnapshot, LoadIntoAnotherRunningGameOfTheSameRom) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    MakeGame(other, other_rom);
    RunFrames(other.get(), 2);
    ASSERT_TRUE(QuickLoadIn(other.get(), folder.Path()));
    EXPECT_EQ(State(other.get()), State(game.get()));
}

// Save and load through a folder whose name lies outside ASCII must still round-trip the state.
TEST_F(QuickSnapshot, UnicodeProgramFolder) {
    TestFolder unicode(L"-\u00dcn\u00efc\u00f6d\u00e9-\u96ea");
    const std::vector<uint8_t> saved = State(game.get());
    ASSERT_TRUE(QuickSaveIn(game.get(), unicode.Path()));
    EXPECT_EQ(ReadFileBytes(QuickSnapshotPathIn(unicode.Path())), saved);
    RunFrames(game.get(), 2);
    ASSERT_TRUE(QuickLoadIn(game.get(), unicode.Path()));
    EXPECT_EQ(State(game.get()), saved);
}

TEST_F(QuickSnapshot, SaveFailsWhenTheFolderCannotBeMade) {
    // A file named Snapshots, and a program folder that is gone.
    ASSERT_TRUE(WriteFileText(folder / L"Snapshots", "file"));
    EXPECT_FALSE(QuickSaveIn(game.get(), folder.Path()));
    // A missing program folder fails the save and is not created along the way.
    EXPECT_FALSE(QuickSaveIn(game.get(), folder / L"gone"));
    EXPECT_FALSE(DirectoryExists(folder / L"gone"));
}

TEST_F(QuickSnapshot, FailedWriteKeepsTheOldFile) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    const std::vector<uint8_t> old = ReadFileBytes(SnapshotFile());
    RunFrames(game.get(), 2);
    // The temporary file cannot be made where a folder of its name stands.
    ASSERT_TRUE(CreateDirectoryW((SnapshotFile() + L".tmp").c_str(), nullptr));
    EXPECT_FALSE(QuickSaveIn(game.get(), folder.Path()));
    // The failed save leaves the earlier blob in place rather than the later state.
    EXPECT_EQ(ReadFileBytes(SnapshotFile()), old);
}

// A core without a ROM gives no snapshot, so the save fails and no file appears. The running core
// is put back so TearDown destroys the right one.
TEST_F(QuickSnapshot, SaveFailsForACoreWithoutAGame) {
    CoreHandle* bare = CoreHandleCreate();
    ASSERT_NE(bare, nullptr);
    LiveGame* g = game.get();
    CoreHandle* running = g->core;
    g->core = bare;
    EXPECT_FALSE(QuickSaveIn(g, folder.Path()));
    EXPECT_FALSE(FileExists(SnapshotFile()));
    g->core = running;
    CoreHandleDestroy(bare);
}

// Without a file the load changes neither the state nor any disturbed field, and makes no
// Snapshots folder.
TEST_F(QuickSnapshot, LoadWithoutAFileChangesNothingAndMakesNoFolder) {
    const std::vector<uint8_t> state = State(game.get());
    Disturb();
    EXPECT_FALSE(QuickLoadIn(game.get(), folder.Path()));
    EXPECT_FALSE(DirectoryExists(folder / L"Snapshots"));
    EXPECT_EQ(State(game.get()), state);
    ExpectUndisturbed();
}

// Files the core refuses: cut, altered, empty, or not a snapshot at all.
class RefusedSnapshot : public QuickSnapshot, public testing::WithParamInterface<int> {};

// Cases: 0 halves the file, 1 drops the last byte and 2 flips bit 0x40 a hundred bytes from the
// end. 3 flips the low bit of byte 2, 4 empties the file and 5 appends a zero byte. After two
// frames and Disturb, the refused load must change neither the state nor the host fields.
TEST_P(RefusedSnapshot, LoadFailsAndTheGameRunsOnAsBefore) {
    ASSERT_TRUE(QuickSaveIn(game.get(), folder.Path()));
    std::vector<uint8_t> bytes = ReadFileBytes(SnapshotFile());
    switch (GetParam()) {
    case 0: bytes.resize(bytes.size() / 2); break;
    case 1: bytes.resize(bytes.size() - 1); break;
    case 2: bytes[bytes.size() - 100] ^= 0x40; break;
    case 3: bytes[2] ^= 0x01; break;
    case 4: bytes.clear(); break;
    case 5: bytes.push_back(0); break;
    }
    ASSERT_TRUE(WriteFileBytes(SnapshotFile(), bytes));
    RunFrames(game.get(), 2);
    const std::vector<uint8_t> state = State(game.get());
    Disturb();
    EXPECT_FALSE(QuickLoadIn(game.get(), folder.Path()));
    EXPECT_EQ(State(game.get()), state);
    ExpectUndisturbed();
    // The refused file is left for the user; nothing replaced it.
    EXPECT_EQ(ReadFileBytes(SnapshotFile()), bytes);
}

// One instance for each case in the switch above.
INSTANTIATE_TEST_SUITE_P(CutAlteredEmptyLong, RefusedSnapshot, testing::Values(0, 1, 2, 3, 4, 5));

}  // namespace
