// The audio settings window driven by messages: its controls, the values it
// shows and stores, and the volume that reaches a running game at once.
#include "launcher/audio_window.h"

#include <cstring>
#include <memory>
#include <vector>

#include "game/live_game.h"
#include "launcher/globals.h"
#include "launcher/launcher_stand_in.h"
#include "launcher/tool_window_fixture.h"
#include "media/audio_output.h"
#include "media/sdl3/audio_device_mode.h"
#include "settings/launcher_settings.h"

namespace {

// The status line expected after a successful OK.
constexpr wchar_t kSavedText[] =
    L"Audio settings saved. Volume was applied immediately; output and latency apply when gameplay is next started.";

// Adds an optional running game. TearDown closes its output, detaches it and restores wave-out
// mode, since RunGame may switch to the manual device.
class AudioWindowTest : public ToolWindowTest {
protected:
    void TearDown() override {
        // Output is closed only if a game was made. The LiveGame itself is freed later, with the
        // fixture's unique_ptr.
        if (game) CloseAudioOutput(&game->audio);
        CurrentLiveGame = nullptr;
        sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::WaveOut);
        ToolWindowTest::TearDown();
    }

    HWND Open() {
        OpenAudioWindow(owner);
        // OpenAudioWindow stores the new handle in the global AudioWindow.
        return AudioWindow;
    }

    // A running game whose sound goes to the layer's manual device.
    void RunGame(bool with_sound, int volume) {
        game = std::make_unique<LiveGame>();
        DefaultSettings(&game->settings);
        game->settings.VolumePercent = volume;
        if (with_sound) {
            sdl_layer::SetAudioDeviceMode(sdl_layer::AudioDeviceMode::Manual);
            wchar_t message[384] = L"";
            // The output opens at the game's volume with 60 ms latency, and 1 means it opened. On
            // failure the message is printed with the assertion.
            ASSERT_EQ(OpenAudioOutput(&game->audio, volume, 60, message, 384), 1) << message;
        }
        // The window applies volume to this game, so it must be current before the window opens.
        CurrentLiveGame = game.get();
    }

    // What the device plays for queued samples of 10,000.
    int16_t Played() {
        // Queues 4096 samples of 10000, pulls 64 through the stream and reads out[32]. At 80%
        // volume that reads 8000.
        const std::vector<int16_t> samples(4096, 10000);
        QueueAudio(&game->audio, samples.data(), samples.size());
        std::vector<int16_t> out(64);
        sdl_layer::PullAudioStream(game->audio.Stream, out.data(), out.size());
        return out[32];
    }

    std::unique_ptr<LiveGame> game;
};

TEST_F(AudioWindowTest, FrameAndControlsAsLaidOut) {
    HWND window = Open();
    ExpectToolFrame(window, L"KVXModernAudio", L"Korvex Audio Settings", 490, 300);
    ExpectControls(window, {
        {L"STATIC", L"Audio output", 0, 0, {18, 14, 260, 22}},
        {L"BUTTON", L"Enable &audio output", WS_TABSTOP | BS_AUTOCHECKBOX, 0, {18, 42, 260, 28}},
        {L"STATIC", L"&Volume (0-100):", 0, 0, {18, 88, 126, 22}},
        {L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, 0, {150, 84, 96, 0}},  // the list takes WS_VSCROLL
        {L"STATIC", L"&Latency:", 0, 0, {18, 128, 86, 22}},
        {L"COMBOBOX", L"", WS_TABSTOP | CBS_DROPDOWNLIST, 0, {110, 124, 120, 0}},
        {L"STATIC", L"Volume applies immediately. Output and latency apply when gameplay is next started.", 0, 0,
         {18, 170, 430, 0}},  // as tall as its text: see below
        {L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, 1, {226, 210, 105, 32}},
        {L"BUTTON", L"Cancel", WS_TABSTOP, 2, {349, 210, 105, 32}},
    });
    // The 101 entries run from 0% to 100%, so an entry's index equals its percent.
    ASSERT_EQ(SendMessageW(AudioVolumeList, CB_GETCOUNT, 0, 0), 101);
    for (int i : {0, 7, 70, 100}) EXPECT_EQ(ListEntry(AudioVolumeList, i), std::to_wstring(i) + L"%");
    const std::vector<std::wstring> latencies = {L"20 ms", L"40 ms", L"60 ms", L"80 ms", L"120 ms", L"250 ms"};
    ASSERT_EQ(SendMessageW(AudioLatencyList, CB_GETCOUNT, 0, 0), 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ListEntry(AudioLatencyList, i), latencies[size_t(i)]);
    // Focus starts on the checkbox; tab order then runs through both lists to OK and Cancel.
    EXPECT_EQ(GetFocus(), AudioEnableCheck);
    EXPECT_EQ(TabOrder(window), (std::vector<HWND>{AudioEnableCheck, AudioVolumeList, AudioLatencyList,
                                                   GetDlgItem(window, 1), GetDlgItem(window, 2)}));
}

TEST_F(AudioWindowTest, ShowsTheCurrentSettings) {
    CurrentSettings.AudioEnabled = 0;
    CurrentSettings.VolumePercent = 42;
    CurrentSettings.LatencyMs = 120;
    Open();
    EXPECT_FALSE(Checked(AudioEnableCheck));
    EXPECT_EQ(Selection(AudioVolumeList), 42);
    // 120 ms is the fifth latency entry, index 4.
    EXPECT_EQ(Selection(AudioLatencyList), 4);
}

TEST_F(AudioWindowTest, OkStoresSavesAndReports) {
    HWND window = Open();
    SetChecked(AudioEnableCheck, false);
    SendMessageW(AudioVolumeList, CB_SETCURSEL, 33, 0);
    SendMessageW(AudioLatencyList, CB_SETCURSEL, 5, 0);
    // OK closes the window and clears AudioWindow. It stores 33% and index 5 (250 ms), writes all
    // three to settings.ini and reports kSavedText once.
    Click(window, 1);
    EXPECT_EQ(AudioWindow, nullptr);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(CurrentSettings.AudioEnabled, 0);
    EXPECT_EQ(CurrentSettings.VolumePercent, 33);
    EXPECT_EQ(CurrentSettings.LatencyMs, 250);
    EXPECT_EQ(IniInt(L"Audio", L"Enabled"), 0);
    EXPECT_EQ(IniInt(L"Audio", L"VolumePercent"), 33);
    EXPECT_EQ(IniInt(L"Audio", L"LatencyMs"), 250);
    EXPECT_EQ(LauncherCalls.StatusTexts, std::vector<std::wstring>{kSavedText});
}

TEST_F(AudioWindowTest, OkThatCannotSaveSaysSoAndWhere) {
    // A folder at settings.ini's path makes the write fail. The window still closes, and the
    // status names the path.
    ASSERT_TRUE(CreateDirectoryW(SettingsIniPath.c_str(), nullptr));  // settings.ini cannot be written
    HWND window = Open();
    Click(window, 1);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(LauncherCalls.StatusTexts,
              std::vector<std::wstring>{L"The settings could not be saved to " + SettingsIniPath + L"."});
}

TEST_F(AudioWindowTest, NoteIsTallEnoughForItsTextInItsFont) {
    HWND window = Open();
    const wchar_t* text = L"Volume applies immediately. Output and latency apply when gameplay is next started.";
    HWND note = FindWindowExW(window, nullptr, L"STATIC", text);
    ASSERT_NE(note, nullptr);
    RECT box{};
    GetWindowRect(note, &box);
    // Turns the screen rectangle into the window's client coordinates, matching the layout's
    // numbers.
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&box), 2);
    EXPECT_EQ(box.left, 18);
    EXPECT_EQ(box.top, 170);
    EXPECT_EQ(box.right - box.left, 430);

    // The text as the control draws it: wrapped to its width, in its font
    // (the system font, as it has none of its own).
    HDC dc = GetDC(note);
    ASSERT_NE(dc, nullptr);
    auto font = reinterpret_cast<HFONT>(SendMessageW(note, WM_GETFONT, 0, 0));
    HGDIOBJ previous = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    RECT needed{0, 0, 430, 0};
    // DT_CALCRECT keeps the width of 430 and sets bottom to the wrapped text's height, without
    // drawing anything.
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(note, dc);
    // Requiring at least two line heights confirms the text wraps, so a one-line control would
    // clip it.
    EXPECT_GE(needed.bottom, 2 * metrics.tmHeight) << "the note takes two lines";
    EXPECT_GE(box.bottom - box.top, needed.bottom);
    // And it ends above the buttons.
    EXPECT_LE(box.bottom, 210);
}

TEST_F(AudioWindowTest, UnlistedLatencyShowsTwentyAndOkStoresIt) {
    // 100 ms is not among the six entries, so index 0 (20 ms) is shown and OK replaces 100 with
    // 20.
    CurrentSettings.LatencyMs = 100;
    HWND window = Open();
    EXPECT_EQ(Selection(AudioLatencyList), 0);
    Click(window, 1);
    EXPECT_EQ(CurrentSettings.LatencyMs, 20);
}

TEST_F(AudioWindowTest, ListsWithoutSelectionKeepTheirSettings) {
    CurrentSettings.VolumePercent = 55;
    CurrentSettings.LatencyMs = 100;
    HWND window = Open();
    // CB_SETCURSEL with -1 clears a list's selection. OK then keeps 55 and 100, even though 100 is
    // unlisted.
    SendMessageW(AudioVolumeList, CB_SETCURSEL, WPARAM(-1), 0);
    SendMessageW(AudioLatencyList, CB_SETCURSEL, WPARAM(-1), 0);
    Click(window, 1);
    EXPECT_EQ(CurrentSettings.VolumePercent, 55);
    EXPECT_EQ(CurrentSettings.LatencyMs, 100);
}

// Cancel, the close box and an Escape that reaches the window store and
// apply nothing.
class AudioWindowClose : public AudioWindowTest, public testing::WithParamInterface<int> {};

// The game runs at 80% with sound. After a change and a close, the settings bytes match, no ini or
// status exists, and the game still plays 10000 * 80 / 100 = 8000.
TEST_P(AudioWindowClose, ChangesNothing) {
    CurrentSettings.LatencyMs = 100;
    RunGame(true, 80);
    const LauncherSettings before = CurrentSettings;
    HWND window = Open();
    SendMessageW(AudioVolumeList, CB_SETCURSEL, 10, 0);
    SetChecked(AudioEnableCheck, false);
    switch (GetParam()) {
    case 0: Click(window, 2); break;
    case 1: SendMessageW(window, WM_CLOSE, 0, 0); break;
    case 2: Key(window, VK_ESCAPE); break;
    }
    EXPECT_EQ(AudioWindow, nullptr);
    // Compares every byte of the settings, so no field may change.
    EXPECT_EQ(std::memcmp(&before, &CurrentSettings, sizeof before), 0);
    EXPECT_FALSE(IniExists());
    EXPECT_TRUE(LauncherCalls.StatusTexts.empty());
    EXPECT_EQ(game->settings.VolumePercent, 80);
    EXPECT_EQ(Played(), 8000);
}

// Parameter 0 is Cancel, 1 the close box and 2 Escape.
INSTANTIATE_TEST_SUITE_P(CancelCloseEscape, AudioWindowClose, testing::Values(0, 1, 2));

// The new volume of 25 plays at once: 10000 * 25 / 100 = 2500. Unchecking output and choosing
// index 0 do not change the running game.
TEST_F(AudioWindowTest, OkAppliesTheVolumeToTheRunningGameAtOnce) {
    RunGame(true, 100);
    CurrentSettings.AudioEnabled = 1;
    HWND window = Open();
    SendMessageW(AudioVolumeList, CB_SETCURSEL, 25, 0);
    SendMessageW(AudioLatencyList, CB_SETCURSEL, 0, 0);
    SetChecked(AudioEnableCheck, false);
    Click(window, 1);
    EXPECT_EQ(game->settings.VolumePercent, 25);
    EXPECT_EQ(Played(), 2500);
    // Output and latency wait for the next start.
    EXPECT_EQ(game->settings.AudioEnabled, 1);
    EXPECT_EQ(game->settings.LatencyMs, 60);
    EXPECT_NE(game->audio.Stream, nullptr);
}

TEST_F(AudioWindowTest, SilentGameTakesTheVolumeButStaysSilent) {
    // A game without sound still takes the new volume. No stream is opened for it, even though
    // output is now enabled in the stored settings.
    RunGame(false, 70);
    CurrentSettings.AudioEnabled = 0;
    HWND window = Open();
    SetChecked(AudioEnableCheck, true);
    SendMessageW(AudioVolumeList, CB_SETCURSEL, 90, 0);
    Click(window, 1);
    EXPECT_EQ(game->settings.VolumePercent, 90);
    EXPECT_EQ(game->audio.Stream, nullptr);
    EXPECT_EQ(CurrentSettings.AudioEnabled, 1);
}

TEST_F(AudioWindowTest, LiveVolumeIsClamped) {
    RunGame(true, 50);
    struct Case {
        int given;
        int applied;
    };
    // ApplyLiveVolume clamps to 0 through 100. 150 becomes 100 and plays 10000, -5 becomes 0 and
    // plays 0, and 37 stays 37.
    for (const Case& c : {Case{150, 100}, Case{-5, 0}, Case{37, 37}}) {
        ApplyLiveVolume(c.given);
        EXPECT_EQ(game->settings.VolumePercent, c.applied) << c.given;
        EXPECT_EQ(Played(), 100 * c.applied) << c.given;
        // Clears the samples left in the stream, so the next case's Played reads only its own
        // volume.
        SDL_ClearAudioStream(game->audio.Stream);
    }
}

TEST_F(AudioWindowTest, LiveVolumeWithoutAGameDoesNothing) {
    // With no running game the call changes nothing, CurrentSettings included.
    ApplyLiveVolume(20);
    EXPECT_EQ(CurrentSettings.VolumePercent, 70);
}

TEST_F(AudioWindowTest, OpeningAgainRaisesTheSameWindowWithItsChoices) {
    HWND window = Open();
    SendMessageW(AudioVolumeList, CB_SETCURSEL, 12, 0);
    // A second open does not recreate the window. It keeps the handle, the chosen volume of 12 and
    // its nine controls.
    OpenAudioWindow(owner);
    EXPECT_EQ(AudioWindow, window);
    EXPECT_EQ(Selection(AudioVolumeList), 12);
    EXPECT_EQ(Children(window).size(), 9u);
}

}  // namespace
