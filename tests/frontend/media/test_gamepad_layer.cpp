// The layer's gamepads over XInput's four slots, read through fake pads.
#include <gtest/gtest.h>

#include <SDL3/SDL.h>

#include <string>
#include <vector>

#include "fake_pads.h"
#include "support/test_folder.h"

namespace {

// Each test runs with the fake pads installed and background reads allowed. TearDown undoes SetUp
// in reverse order: it quits SDL only if Start succeeded, then clears the hint, then removes the
// pads.
class GamepadLayerTest : public testing::Test {
protected:
    void SetUp() override {
        // The pads go in before SDL starts, so a pad marked connected before Start is found when
        // the subsystem comes up.
        InstallFakePads();
        // Background reads let button and axis reads stay the same whichever window is in front.
        // The two hint tests set their own value after Start.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    }
    void TearDown() override {
        // Some tests never start the subsystem, and QuitClosesEveryPadAndForgetsThem clears the
        // flag after its own quit, so each start is quit at most once.
        if (started) SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
        // A null value resets the hint, so the next test's SetUp begins from SDL's default.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, nullptr);
        RemoveFakePads();
    }
    // If the init fails, the ASSERT leaves only this helper, and started stays false, so TearDown
    // does not quit a subsystem that never came up.
    void Start() {
        ASSERT_TRUE(SDL_InitSubSystem(SDL_INIT_GAMEPAD));
        started = true;
    }
    // Copies SDL's zero-terminated id array into a vector and frees it. A null array gives an
    // empty vector.
    static std::vector<SDL_JoystickID> Ids() {
        int count = -1;
        SDL_JoystickID* ids = SDL_GetGamepads(&count);
        std::vector<SDL_JoystickID> list;
        if (!ids) return list;
        for (int i = 0; i < count; ++i) list.push_back(ids[i]);
        // The entry at index count must be the terminating 0, so callers that walk to the
        // terminator stop at the right place.
        EXPECT_EQ(ids[count], 0u) << "the list ends with 0";
        SDL_free(ids);
        return list;
    }
    static std::string Guid(SDL_JoystickID id) {
        // 64 characters hold the 32 hex digits of a GUID and the terminator.
        char text[64];
        SDL_GUIDToString(SDL_GetGamepadGUIDForID(id), text, sizeof text);
        return text;
    }

    bool started = false;
};

// Slot 2 connects before slot 1's neighbour in slot 0, so order of appearance and slot order
// disagree here.
TEST_F(GamepadLayerTest, ListsConnectedPadsInTheOrderTheyAppeared) {
    FakePads[2].Connected = true;
    Start();
    FakePads[0].Connected = true;
    SDL_UpdateGamepads();
    const std::vector<SDL_JoystickID> ids = Ids();
    ASSERT_EQ(ids.size(), 2u);
    // The earlier pad has the smaller id even though its slot number is higher.
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_NE(ids[0], 0u);
    // Slot 2's pad was there first.
    FakePads[2].Connected = false;
    SDL_UpdateGamepads();
    // Only the later id is left once slot 2 goes away, which shows that ids[0] belonged to slot 2.
    EXPECT_EQ(Ids(), std::vector<SDL_JoystickID>{ids[1]});
}

// With no pads, SDL still returns an array holding just the terminator, and count is set to 0.
TEST_F(GamepadLayerTest, NoPadsGiveAnEmptyListNotAFailure) {
    Start();
    int count = -1;
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    ASSERT_NE(ids, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids[0], 0u);
    SDL_free(ids);
}

TEST_F(GamepadLayerTest, NothingIsListedBeforeTheSubsystemStarts) {
    FakePads[0].Connected = true;
    int count = -1;
    // Here count starts at -1 and the test checks that the failing call still sets it to 0.
    EXPECT_EQ(SDL_GetGamepads(&count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(std::string(SDL_GetError()), "Gamepad subsystem has not been initialized");
}

TEST_F(GamepadLayerTest, GuidTextNamesXInputAndTheSubtype) {
    FakePads[0].Connected = true;
    // Slot 1 is connected as an arcade stick with all of its state zeroed. Slot 0 keeps the fake's
    // default subtype.
    FakePads[1] = {true, XINPUT_DEVSUBTYPE_ARCADE_STICK, {}};
    Start();
    const std::vector<SDL_JoystickID> ids = Ids();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_EQ(Guid(ids[0]), "78696e70757400000000000000000100");
    // The two GUID texts differ in a single hex pair, so the subtype is carried in the GUID.
    EXPECT_EQ(Guid(ids[1]), "78696e70757400000000000000000300");
    // Nine characters hold eight hex digits and the terminator, so the text is cut to its first
    // eight characters and does not overflow.
    char short_text[9];
    SDL_GUIDToString(SDL_GetGamepadGUIDForID(ids[0]), short_text, sizeof short_text);
    EXPECT_EQ(std::string(short_text), "78696e70");
}

TEST_F(GamepadLayerTest, ReconnectedPadGetsANewId) {
    FakePads[0].Connected = true;
    Start();
    const SDL_JoystickID first = Ids().at(0);
    SDL_Gamepad* pad = SDL_OpenGamepad(first);
    ASSERT_NE(pad, nullptr);
    EXPECT_TRUE(SDL_GamepadConnected(pad));
    FakePads[0].Connected = false;
    SDL_UpdateGamepads();
    // The open handle reports the disconnect at the first update after the pad is removed.
    EXPECT_FALSE(SDL_GamepadConnected(pad));
    FakePads[0].Connected = true;
    SDL_UpdateGamepads();
    EXPECT_FALSE(SDL_GamepadConnected(pad)) << "the old gamepad stays gone";
    // The pad that returns to the same slot is listed under a new id, and the old id can no longer
    // be opened.
    EXPECT_NE(Ids().at(0), first);
    EXPECT_EQ(SDL_OpenGamepad(first), nullptr);
    // The stale handle must still be closed, even though its pad is gone.
    SDL_CloseGamepad(pad);
}

// Both opens return the same handle, and a single close does not close it, so b keeps reading
// updates.
TEST_F(GamepadLayerTest, OpeningTwiceSharesOneGamepad) {
    FakePads[3].Connected = true;
    Start();
    const SDL_JoystickID id = Ids().at(0);
    SDL_Gamepad* a = SDL_OpenGamepad(id);
    SDL_Gamepad* b = SDL_OpenGamepad(id);
    EXPECT_EQ(a, b);
    SDL_CloseGamepad(a);
    FakePads[3].State.wButtons = XINPUT_GAMEPAD_START;
    SDL_UpdateGamepads();
    EXPECT_TRUE(SDL_GetGamepadButton(b, SDL_GAMEPAD_BUTTON_START)) << "still open once";
    SDL_CloseGamepad(b);
}

// One XInput button bit and the SDL button it must appear as.
struct ButtonCase {
    WORD xinput;
    SDL_GamepadButton button;
};

// Adds the button parameter to the shared fixture, so each case gets the same SetUp and TearDown.
class GamepadLayerButton : public GamepadLayerTest, public testing::WithParamInterface<ButtonCase> {};

TEST_P(GamepadLayerButton, ReadsTheXInputButton) {
    FakePads[0].Connected = true;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    ASSERT_NE(pad, nullptr);
    // Only this bit is set, so the SDL button must read pressed.
    FakePads[0].State.wButtons = GetParam().xinput;
    SDL_UpdateGamepads();
    EXPECT_TRUE(SDL_GetGamepadButton(pad, GetParam().button));
    // Every bit except this one is set, so the button must read released. A mapping that picked up
    // a neighbouring bit would fail here.
    FakePads[0].State.wButtons = WORD(~GetParam().xinput);
    SDL_UpdateGamepads();
    EXPECT_FALSE(SDL_GetGamepadButton(pad, GetParam().button));
    SDL_CloseGamepad(pad);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, GamepadLayerButton,
    testing::Values(ButtonCase{XINPUT_GAMEPAD_A, SDL_GAMEPAD_BUTTON_SOUTH},
                    ButtonCase{XINPUT_GAMEPAD_B, SDL_GAMEPAD_BUTTON_EAST},
                    ButtonCase{XINPUT_GAMEPAD_X, SDL_GAMEPAD_BUTTON_WEST},
                    ButtonCase{XINPUT_GAMEPAD_Y, SDL_GAMEPAD_BUTTON_NORTH},
                    ButtonCase{XINPUT_GAMEPAD_BACK, SDL_GAMEPAD_BUTTON_BACK},
                    ButtonCase{XINPUT_GAMEPAD_START, SDL_GAMEPAD_BUTTON_START},
                    ButtonCase{XINPUT_GAMEPAD_LEFT_THUMB, SDL_GAMEPAD_BUTTON_LEFT_STICK},
                    ButtonCase{XINPUT_GAMEPAD_RIGHT_THUMB, SDL_GAMEPAD_BUTTON_RIGHT_STICK},
                    ButtonCase{XINPUT_GAMEPAD_LEFT_SHOULDER, SDL_GAMEPAD_BUTTON_LEFT_SHOULDER},
                    ButtonCase{XINPUT_GAMEPAD_RIGHT_SHOULDER, SDL_GAMEPAD_BUTTON_RIGHT_SHOULDER},
                    ButtonCase{XINPUT_GAMEPAD_DPAD_UP, SDL_GAMEPAD_BUTTON_DPAD_UP},
                    ButtonCase{XINPUT_GAMEPAD_DPAD_DOWN, SDL_GAMEPAD_BUTTON_DPAD_DOWN},
                    ButtonCase{XINPUT_GAMEPAD_DPAD_LEFT, SDL_GAMEPAD_BUTTON_DPAD_LEFT},
                    ButtonCase{XINPUT_GAMEPAD_DPAD_RIGHT, SDL_GAMEPAD_BUTTON_DPAD_RIGHT}));

// XInput's Y axis is positive when pushed up, while SDL's is positive when pushed down. Triggers
// run 0..255 in XInput and 0..32767 in SDL.
TEST_F(GamepadLayerTest, AxesPointDownAndRightAndTriggersStartAtZero) {
    FakePads[0].Connected = true;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    ASSERT_NE(pad, nullptr);
    FakePads[0].State.sThumbLX = -32768;
    FakePads[0].State.sThumbLY = 32767;  // XInput: pushed up
    FakePads[0].State.bLeftTrigger = 255;
    FakePads[0].State.bRightTrigger = 0;
    SDL_UpdateGamepads();
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX), -32768);
    // The Y pair 32767→-32768 and -32768→32767 matches -1 - y. X is passed through unchanged.
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY), -32768);
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER), 32767);
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_RIGHT_TRIGGER), 0);
    FakePads[0].State.sThumbLY = -32768;  // pulled down
    FakePads[0].State.bLeftTrigger = 128;
    SDL_UpdateGamepads();
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTY), 32767);
    // Half pressed: 128 * 32767 / 255 = 4194176 / 255 = 16447 after integer division.
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFT_TRIGGER), 128 * 32767 / 255);
    SDL_CloseGamepad(pad);
}

TEST_F(GamepadLayerTest, StateChangesOnlyWithAnUpdate) {
    FakePads[0].Connected = true;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    // The fake's state changes here without an update, so the read still shows the earlier state.
    FakePads[0].State.wButtons = XINPUT_GAMEPAD_A;
    EXPECT_FALSE(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH));
    SDL_SetGamepadEventsEnabled(false);
    SDL_PumpEvents();
    // With gamepad events off, pumping events does not poll the pads. Only an explicit update
    // does.
    EXPECT_FALSE(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH)) << "pumping with events off reads nothing";
    SDL_UpdateGamepads();
    EXPECT_TRUE(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH));
    // The setting is process-wide, so it is switched back on before later tests run.
    SDL_SetGamepadEventsEnabled(true);
    SDL_CloseGamepad(pad);
}

// With the hint at 0, a pad reads as released, with its axes at 0, unless this process owns the
// foreground window. The test works out which case applies at run time.
TEST_F(GamepadLayerTest, BackgroundHintZeroReadsReleasedWhileAnotherProgramIsInFront) {
    FakePads[0].Connected = true;
    FakePads[0].State.wButtons = XINPUT_GAMEPAD_A;
    FakePads[0].State.sThumbLX = 30000;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "0");
    SDL_UpdateGamepads();
    HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front) GetWindowThreadProcessId(front, &process);
    // Ours is true only when a foreground window exists and its owning process is this one.
    const bool ours = front && process == GetCurrentProcessId();
    EXPECT_EQ(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH), ours);
    EXPECT_EQ(SDL_GetGamepadAxis(pad, SDL_GAMEPAD_AXIS_LEFTX), ours ? 30000 : 0);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    SDL_UpdateGamepads();
    // Setting the hint back to 1 makes the held button read pressed again at the next update.
    EXPECT_TRUE(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH));
    SDL_CloseGamepad(pad);
}

// Asking XInput about an empty slot is slow: an update asks only the slots
// that hold a pad, and the empty ones are asked when the pads are listed.
TEST_F(GamepadLayerTest, UpdatesAskOnlyTheSlotsThatHoldAPad) {
    FakePads[1].Connected = true;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    ASSERT_NE(pad, nullptr);
    // Counts are reset after Start and the open, since both of those read slots too.
    for (unsigned& reads : FakePadStateReads) reads = 0;
    for (int i = 0; i < 10; ++i) SDL_UpdateGamepads();
    EXPECT_EQ(FakePadStateReads[0], 0u);
    // Ten updates with only slot 1 holding a pad read slot 1 exactly ten times and never read the
    // empty slots.
    EXPECT_EQ(FakePadStateReads[1], 10u);
    EXPECT_EQ(FakePadStateReads[2], 0u);
    EXPECT_EQ(FakePadStateReads[3], 0u);

    FakePads[3].Connected = true;
    SDL_UpdateGamepads();
    // An update still skips slot 3, because it was empty when last looked at.
    EXPECT_EQ(FakePadStateReads[3], 0u);
    EXPECT_EQ(Ids().size(), 2u) << "listing finds the new pad";
    EXPECT_EQ(FakePadStateReads[0], 1u);
    // Listing reads the empty slots once each (0 and 3 here) and finds the new pad in slot 3.
    EXPECT_EQ(FakePadStateReads[3], 1u);
    SDL_CloseGamepad(pad);
}

// SDL reads a hint as a flag this way: "0..." and "false" in any case
// clear it, any other text sets it, and an empty one leaves the default.
struct HintCase {
    // Hint text passed to SDL_SetHint.
    const char* value;
    // Whether that text must let the pad read as pressed while another program is in front.
    bool allows_background;
};

class GamepadBackgroundHint : public GamepadLayerTest, public testing::WithParamInterface<HintCase> {};

TEST_P(GamepadBackgroundHint, IsReadAsSdlReadsAFlag) {
    FakePads[0].Connected = true;
    FakePads[0].State.wButtons = XINPUT_GAMEPAD_A;
    Start();
    SDL_Gamepad* pad = SDL_OpenGamepad(Ids().at(0));
    ASSERT_NE(pad, nullptr);
    HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front) GetWindowThreadProcessId(front, &process);
    const bool ours = front && process == GetCurrentProcessId();
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, GetParam().value);
    SDL_UpdateGamepads();
    // When this process is in front, every case reads pressed. Otherwise only the values that set
    // the flag do.
    EXPECT_EQ(SDL_GetGamepadButton(pad, SDL_GAMEPAD_BUTTON_SOUTH), GetParam().allows_background || ours);
    SDL_CloseGamepad(pad);
}

// "2" and "yes" set the flag, so any text other than a false value counts. "00" clears it because
// it begins with 0, and "FaLsE" shows that the comparison ignores case.
INSTANTIATE_TEST_SUITE_P(Values, GamepadBackgroundHint,
                         testing::Values(HintCase{"1", true}, HintCase{"2", true}, HintCase{"yes", true},
                                         HintCase{"TRUE", true}, HintCase{"0", false}, HintCase{"00", false},
                                         HintCase{"false", false}, HintCase{"FaLsE", false},
                                         HintCase{"", false}));

TEST_F(GamepadLayerTest, QuitClosesEveryPadAndForgetsThem) {
    FakePads[0].Connected = true;
    Start();
    // The pad is left open on purpose, so the quit has to close it.
    ASSERT_NE(SDL_OpenGamepad(Ids().at(0)), nullptr);
    SDL_QuitSubSystem(SDL_INIT_GAMEPAD);
    // Cleared here so TearDown does not quit a second time.
    started = false;
    // After the quit, opening any id fails.
    EXPECT_EQ(SDL_OpenGamepad(1), nullptr);
    Start();
    // A new start lists the pad in slot 0 again.
    EXPECT_EQ(Ids().size(), 1u) << "found again on the next start";
}

TEST_F(GamepadLayerTest, OpeningAnUnknownIdFails) {
    Start();
    EXPECT_EQ(SDL_OpenGamepad(12345), nullptr);
    // The error text names the id that was asked for.
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open gamepad 12345: it is not connected");
}

TEST(GamepadMappings, CountsTheWindowsMappingsOfTheFile) {
    TestFolder folder;
    const std::wstring path = folder / L"gamecontrollerdb.txt";
    // The file mixes a comment line, a blank line, CRLF and LF line endings, and a last line with
    // no newline. Of the four platform:Windows lines, the one with the GUID not-a-guid is left
    // out, giving 3. The Linux line and the line with no platform do not count.
    ASSERT_TRUE(WriteFileText(path,
                              "# Game controller mappings\r\n"
                              "03000000de280000ff11000000000000,Steam Virtual Gamepad,a:b0,b:b1,platform:Windows,\r\n"
                              "xinput,XInput Controller,a:b0,b:b1,x:b2,y:b3,platform:Windows,\n"
                              "030000005e0400008e02000010010000,X360 Controller,a:b0,platform:Linux,\n"
                              "030000005e0400008e02000000000000,No platform,a:b0,\n"
                              "not-a-guid,Broken,a:b0,platform:Windows,\n"
                              "\n"
                              "03000000790000000600000000000000,G-Shark,a:b2,b:b1,platform:Windows"));
    char utf8[1040];
    // SDL takes paths as UTF-8, so the test folder's wide path is converted first.
    WideCharToMultiByte(CP_UTF8, 0, path.c_str(), -1, utf8, sizeof utf8, nullptr, nullptr);
    EXPECT_EQ(SDL_AddGamepadMappingsFromFile(utf8), 3);
}

TEST(GamepadMappings, MissingFileIsAnError) {
    EXPECT_EQ(SDL_AddGamepadMappingsFromFile("Z:\\no\\such\\gamecontrollerdb.txt"), -1);
    // A missing file returns -1, and the error repeats the path it was given.
    EXPECT_EQ(std::string(SDL_GetError()), "Couldn't open Z:\\no\\such\\gamecontrollerdb.txt");
}

}  // namespace
