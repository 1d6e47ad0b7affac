// Starting and ending the live game over a stand-in core: what a start
// builds, what each failure releases, and what the live window's end frees.
#include <gtest/gtest.h>

#include <string>

#include "audio_device_mode.h"
#include "game/fake_clock.h"
#include "game/fake_core.h"
#include "game/frame_clock.h"
#include "game/live_game.h"
#include "media/gamepad_input.h"
#include "support/test_folder.h"

namespace {

// Drives StartLiveGame and StopLiveGame against FakeCore beneath a real launcher window and checks
// what each start leaves behind. A start either succeeds or fails with a message. On success the
// game becomes current with a disabled child window, a frame timer and a first deadline one period
// after the clock. On failure no record, core, gamepad reference or live window remains, which
// ExpectNothingLeft checks. Sound uses the SDL layer's manual device mode, and each test ends by
// restoring WaveOut and clearing the applied settings.
LRESULT CALLBACK ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    return DefWindowProcW(window, message, wparam, lparam);
}

class LiveGameStart : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeCore();
        FakeCore.run_gives.completed = 1;
        sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Manual);
        // Cleared so a start falls back to the default settings, as the first test's LatencyMs
        // check shows.
        AppliedSettingsValid = false;
        WNDCLASSW wc{};
        wc.lpfnWndProc = ParentProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KVXTestLauncher";
        // A later registration of the same class fails, but the first one stays in use, so the
        // result is not checked.
        RegisterClassW(&wc);
        parent_ = CreateWindowExW(0, L"KVXTestLauncher", L"Launcher", WS_OVERLAPPEDWINDOW, 0, 0, 800, 600, nullptr,
                                  nullptr, wc.hInstance, nullptr);
        ASSERT_NE(parent_, nullptr);
    }
    void TearDown() override {
        if (IsWindow(parent_)) DestroyWindow(parent_);
        CurrentLiveGame = nullptr;
        AppliedSettingsValid = false;
        sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::WaveOut);
    }

    bool Start(const std::wstring& path) {
        // Cleared first so a message read after a failure is the one this start wrote.
        message_[0] = L'\0';
        return StartLiveGame(parent_, path.c_str(), message_, 512);
    }
    // Nothing of a start remains: no record, no core, no pad subsystem, no window.
    void ExpectNothingLeft() {
        EXPECT_EQ(CurrentLiveGame, nullptr);
        // The counts match only if every core a start made was released again.
        EXPECT_EQ(FakeCore.created, FakeCore.destroyed);
        EXPECT_EQ(GamepadSubsystemRefs, 0u);
        EXPECT_EQ(FindWindowExW(parent_, nullptr, L"KVXModernLiveWindow", nullptr), nullptr);
    }

    // Putting L"" before the narrow KVX_TEST_ROM literal makes the concatenation a wide string.
    const std::wstring rom_ = L"" KVX_TEST_ROM;
    HWND parent_ = nullptr;
    wchar_t message_[512] = {};
};

// The clock reads 1e9, so the first deadline is 1e9 plus one period, yet no frame runs: the
// picture present at once comes from the core after reset. After StopLiveGame the window is gone,
// and IsGamePaused reports true with no game.
TEST_F(LiveGameStart, AStartedGameIsCurrentWithItsWindowAndFirstDeadline) {
    FakeClock clock;
    FakeClock::Set(1e9);
    ASSERT_TRUE(Start(rom_)) << std::wstring(message_);
    LiveGame* game = CurrentLiveGame;
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(IsGameRunning());
    EXPECT_FALSE(IsGamePaused());
    HWND live = game->liveWindow;
    EXPECT_EQ(GetParent(live), parent_);
    EXPECT_EQ(reinterpret_cast<LiveGame*>(GetWindowLongPtrW(live, GWLP_USERDATA)), game);
    const LONG style = GetWindowLongW(live, GWL_STYLE);
    EXPECT_TRUE(style & WS_CHILD);
    EXPECT_TRUE(style & WS_DISABLED) << "the launcher keeps the keys";
    EXPECT_TRUE(GetWindowLongW(live, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    wchar_t title[64] = {};
    GetWindowTextW(live, title, 64);
    EXPECT_STREQ(title, L"Korvex (NES)");
    EXPECT_DOUBLE_EQ(game->deadline, 1e9 + FramePeriod(game->counterFrequency));
    EXPECT_NE(game->frameTimer, nullptr);
    EXPECT_EQ(game->video.HasFrame, 1u) << "the core's picture right after reset";
    EXPECT_EQ(FakeCore.run_calls, 0) << "no frame runs at the start";
    LauncherSettings defaults{};
    DefaultSettings(&defaults);
    EXPECT_EQ(game->settings.LatencyMs, defaults.LatencyMs);

    StopLiveGame();
    EXPECT_FALSE(IsGameRunning());
    EXPECT_TRUE(IsGamePaused());
    EXPECT_FALSE(IsWindow(live));
    ExpectNothingLeft();
}

// The started game carries InputSource 2 from the applied snapshot, and with sound off it opens no
// audio stream.
TEST_F(LiveGameStart, TakesTheAppliedSettingsCopy) {
    LauncherSettings settings{};
    DefaultSettings(&settings);
    settings.AudioEnabled = 0;
    settings.InputSource = 2;
    ApplySettingsSnapshot(&settings);
    ASSERT_TRUE(Start(rom_));
    EXPECT_EQ(CurrentLiveGame->settings.InputSource, 2);
    EXPECT_EQ(CurrentLiveGame->audio.Stream, nullptr) << "silent: no output opened";
    StopLiveGame();
}

// A refused second start writes nothing into the message buffer and creates no second core.
TEST_F(LiveGameStart, ASecondStartIsRefusedWithoutAWord) {
    ASSERT_TRUE(Start(rom_));
    LiveGame* first = CurrentLiveGame;
    wcscpy(message_, L"untouched");
    EXPECT_FALSE(StartLiveGame(parent_, rom_.c_str(), message_, 512));
    EXPECT_STREQ(message_, L"untouched");
    EXPECT_EQ(CurrentLiveGame, first);
    EXPECT_EQ(FakeCore.created, 1);
    StopLiveGame();
}

// Wrong contents and a missing file get the same message, and both are refused before any core is
// created.
TEST_F(LiveGameStart, AFileThatIsNotTheRomIsRefusedBeforeACoreExists) {
    TestFolder folder;
    WriteFileText(folder / L"bad.nes", "NES\x1a not the game");
    EXPECT_FALSE(Start(folder / L"bad.nes"));
    EXPECT_STREQ(message_, L"The selected file is not the required Korvex (USA) NES ROM.");
    EXPECT_FALSE(Start(folder / L"missing.nes"));
    EXPECT_STREQ(message_, L"The selected file is not the required Korvex (USA) NES ROM.");
    EXPECT_EQ(FakeCore.created, 0);
    ExpectNothingLeft();
}

// attach_result 0 makes attaching the ROM fail, so the created core is destroyed. create_fails
// then fails creation itself with the same message.
TEST_F(LiveGameStart, ACoreThatRefusesTheRomIsDestroyedAgain) {
    FakeCore.attach_result = 0;
    EXPECT_FALSE(Start(rom_));
    EXPECT_STREQ(message_, L"The Korvex static core could not reset.");
    EXPECT_EQ(FakeCore.destroyed, 1);
    ExpectNothingLeft();
    ResetFakeCore();
    FakeCore.create_fails = true;
    EXPECT_FALSE(Start(rom_));
    EXPECT_STREQ(message_, L"The Korvex static core could not reset.");
}

TEST_F(LiveGameStart, NoSoundDeviceFailsTheStartWithTheOutputsWordsAndReleasesAll) {
    sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Unavailable);
    EXPECT_FALSE(Start(rom_));
    // rfind at position 0 checks only that the message begins with the audio output's words.
    EXPECT_EQ(std::wstring(message_).rfind(L"Unable to open audio output", 0), 0u) << std::wstring(message_);
    ExpectNothingLeft();
}

TEST_F(LiveGameStart, SoundSwitchedOffNeedsNoDevice) {
    sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Unavailable);
    LauncherSettings settings{};
    DefaultSettings(&settings);
    settings.AudioEnabled = 0;
    ApplySettingsSnapshot(&settings);
    ASSERT_TRUE(Start(rom_)) << std::wstring(message_);
    StopLiveGame();
    ExpectNothingLeft();
}

// A clock that cannot be read fails the start with the timer message, and nothing of it remains.
TEST_F(LiveGameStart, AClockThatCannotBeReadEndsTheStartThroughTheWindow) {
    FakeClock clock;
    FakeClock::Fail(true);
    EXPECT_FALSE(Start(rom_));
    EXPECT_STREQ(message_, L"The emulation frame timer could not be created.");
    ExpectNothingLeft();
}

// One failed read returns 0, so the first deadline is one period after 0 rather than after 1e9,
// and the start still succeeds.
TEST_F(LiveGameStart, OnlyTheArmingsCounterReadCanFailTheStart) {
    FakeClock clock;
    FakeClock::Set(1e9);
    FakeClock::FailNextReads(1);  // the read that starts the clock gives 0
    ASSERT_TRUE(Start(rom_)) << std::wstring(message_);
    EXPECT_DOUBLE_EQ(CurrentLiveGame->deadline, FramePeriod(CurrentLiveGame->counterFrequency));
    StopLiveGame();
    ExpectNothingLeft();
}

// Destroying the parent destroys the live child window with it, and that alone releases the game.
TEST_F(LiveGameStart, DestroyingTheLauncherEndsTheGame) {
    ASSERT_TRUE(Start(rom_));
    DestroyWindow(parent_);
    ExpectNothingLeft();
}

// A width of 0 and a height of -5 both become a 1 by 1 client area; a normal size is kept as
// given.
TEST_F(LiveGameStart, TheLiveWindowMovesWithSidesOfAtLeastOne) {
    ASSERT_TRUE(Start(rom_));
    MoveLiveWindow(0, 80, 0, -5);
    RECT r{};
    GetClientRect(CurrentLiveGame->liveWindow, &r);
    EXPECT_EQ(r.right, 1);
    EXPECT_EQ(r.bottom, 1);
    MoveLiveWindow(0, 80, 640, 400);
    GetClientRect(CurrentLiveGame->liveWindow, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 400);
    StopLiveGame();
}

// With no game, the queries report not running and paused, and stop and move return without
// effect.
TEST(LiveGameQueries, WithNoGame) {
    CurrentLiveGame = nullptr;
    EXPECT_FALSE(IsGameRunning());
    EXPECT_TRUE(IsGamePaused());
    StopLiveGame();
    MoveLiveWindow(0, 0, 10, 10);
}

}  // namespace
