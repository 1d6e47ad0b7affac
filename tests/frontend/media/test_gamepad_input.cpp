// The gamepad record: thresholds and hysteresis, the configured actions,
// slots, disconnection and the reconnect countdown, the preferred pad.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fake_pads.h"
#include "media/gamepad_input.h"

namespace {

// The action codes DefaultGamepadActions must produce. Judging from the read cases below, action
// slots 0 to 7 give the controller bits 0x10, 0x20, 0x40, 0x80, 0x02, 0x01, 0x08 and 0x04 in that
// order; for example, slot 0's code 1 gives 0x10 on the D-pad's up.
constexpr int32_t kDefaults[8] = {1, 2, 3, 4, 11, 9, 17, 18};

// InstallFakePads puts the FakePads table in for the pads, and each test edits its entries
// directly. Both records are closed in TearDown whether or not a test initialised them.
class GamepadInputTest : public testing::Test {
protected:
    void SetUp() override {
        InstallFakePads();
        // Zeroed so that each record starts inactive, with no pad and no latched axis bits, until
        // Init.
        std::memset(records, 0, sizeof records);
    }
    void TearDown() override {
        CloseGamepadInput(&records[0]);
        CloseGamepadInput(&records[1]);
        RemoveFakePads();
    }
    // InitGamepad sets the background hint to "0"; these tests run without
    // a window in front, so they let the pads report anyway.
    void Init(int index, uint32_t slot, const wchar_t* guid = nullptr) {
        InitGamepad(&records[index], nullptr, slot, guid);
        // The hint goes back to "1" after InitGamepad; SDL_UpdateGamepads then refreshes the pads,
        // so state written into FakePads before Init can be read without a Poll.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        SDL_UpdateGamepads();
    }
    void Poll(int times = 1) {
        // With a count of 1, only records[0] is polled; each call is one step of its reconnect
        // countdown.
        for (int i = 0; i < times; ++i) PollGamepad(records, 1);
    }

    GamepadInput records[2];
};

struct ThresholdCase {
    int32_t deadzone;
    int32_t press;
    int32_t release;
};

class AxisThresholdCase : public testing::TestWithParam<ThresholdCase> {};

TEST_P(AxisThresholdCase, DeadzoneGivesPressAndReleaseThresholds) {
    const AxisThresholds t = AxisThresholdsFor(GetParam().deadzone);
    // The expected press threshold is the deadzone's percentage of 32767, truncated (35 gives
    // 11468). The release threshold is ten points lower (25 gives 8191), but never below 1024,
    // which is what a deadzone of 10 gives.
    EXPECT_EQ(t.Press, GetParam().press);
    EXPECT_EQ(t.Release, GetParam().release);
}

INSTANTIATE_TEST_SUITE_P(Deadzones, AxisThresholdCase,
                         testing::Values(ThresholdCase{10, 3276, 1024}, ThresholdCase{20, 6553, 3276},
                                         ThresholdCase{35, 11468, 8191}, ThresholdCase{50, 16383, 13106},
                                         ThresholdCase{65, 21298, 18021}, ThresholdCase{90, 29490, 26213},
                                         // Below 10 acts as 10, above 90 as 90.
                                         ThresholdCase{0, 3276, 1024}, ThresholdCase{-50, 3276, 1024},
                                         ThresholdCase{91, 29490, 26213}, ThresholdCase{1000, 29490, 26213}));

TEST(AxisPressed, PressesAboveThePressThresholdAndHoldsDownToTheRelease) {
    GamepadInput input{};
    const int32_t sequence[] = {11468, 11469, 9000, 8192, 8191, 9000, 11469};
    const bool pressed[] = {false, true, true, true, false, false, true};
    for (size_t i = 0; i < 7; ++i) {
        // The thresholds are strict: 11468 equals the press threshold and does not press, while
        // 11469 does. 9000 and 8192 hold the press, 8191 equals the release threshold and lets go,
        // and 9000 then stays released until 11469 presses again.
        EXPECT_EQ(AxisPressed(&input, 5, sequence[i], 35), pressed[i]) << "step " << i;
        EXPECT_EQ((input.AxisLatch >> 5) & 1u, pressed[i] ? 1u : 0u);
    }
    EXPECT_EQ(input.AxisLatch & ~(1u << 5), 0u) << "only its own bit";
}

TEST(AxisPressed, EachCodeLatchesOnItsOwn) {
    GamepadInput input{};
    EXPECT_TRUE(AxisPressed(&input, 15, 20000, 50));
    // At deadzone 50 the press threshold is 16383; 15000 is below it, and code 16 had not latched,
    // so it stays unpressed, while code 15's latch keeps it down.
    EXPECT_FALSE(AxisPressed(&input, 16, 15000, 50));
    EXPECT_TRUE(AxisPressed(&input, 15, 15000, 50)) << "held above 13106";
    EXPECT_EQ(input.AxisLatch, 1u << 15);
}

TEST_F(GamepadInputTest, DefaultActionsAreDpadWestSouthStartBack) {
    int32_t actions[8] = {};
    DefaultGamepadActions(actions);
    EXPECT_EQ(std::memcmp(actions, kDefaults, sizeof actions), 0);
    // A null array is accepted.
    DefaultGamepadActions(nullptr);
}

struct ReadCase {
    WORD buttons;
    SHORT left_x;
    SHORT left_y;  // XInput: up is positive
    uint32_t bits;
};

class GamepadReadCase : public GamepadInputTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(GamepadReadCase, DefaultActionsGiveControllerBits) {
    // The pad's state is set before Init; the refresh inside Init makes it readable without a
    // Poll.
    FakePads[0].Connected = true;
    FakePads[0].State.wButtons = GetParam().buttons;
    FakePads[0].State.sThumbLX = GetParam().left_x;
    FakePads[0].State.sThumbLY = GetParam().left_y;
    Init(0, 0);
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(ReadGamepadButtons(&records[0], kDefaults, 35), GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, GamepadReadCase,
    testing::Values(ReadCase{0, 0, 0, 0x00}, ReadCase{XINPUT_GAMEPAD_DPAD_UP, 0, 0, 0x10},
                    ReadCase{XINPUT_GAMEPAD_DPAD_DOWN, 0, 0, 0x20}, ReadCase{XINPUT_GAMEPAD_DPAD_LEFT, 0, 0, 0x40},
                    ReadCase{XINPUT_GAMEPAD_DPAD_RIGHT, 0, 0, 0x80}, ReadCase{XINPUT_GAMEPAD_X, 0, 0, 0x02},
                    ReadCase{XINPUT_GAMEPAD_A, 0, 0, 0x01}, ReadCase{XINPUT_GAMEPAD_START, 0, 0, 0x08},
                    ReadCase{XINPUT_GAMEPAD_BACK, 0, 0, 0x04},
                    // Up and Down together are both reported; the tick drops them.
                    ReadCase{XINPUT_GAMEPAD_DPAD_UP | XINPUT_GAMEPAD_DPAD_DOWN, 0, 0, 0x30},
                    // The default actions do not read the stick or B and Y.
                    ReadCase{XINPUT_GAMEPAD_B | XINPUT_GAMEPAD_Y, 32767, 32767, 0x00}));

TEST_F(GamepadInputTest, StickActionsUseTheNegatedAxisWhereUpOrLeft) {
    FakePads[0].Connected = true;
    Init(0, 0);
    const int32_t sticks[8] = {5, 6, 7, 8, 15, 16, 0, 21};
    // SDL's Y axis runs opposite to XInput's.
    FakePads[0].State.sThumbLY = 32767;  // SDL reads -32768: fully up
    FakePads[0].State.sThumbLX = -32768;
    Poll();
    // Deadzone 90 presses above 29490; full deflection in either direction passes it.
    EXPECT_EQ(ReadGamepadButtons(&records[0], sticks, 90), 0x10u | 0x40u) << "fully pushed presses at any deadzone";
    FakePads[0].State.sThumbLY = -32768;
    FakePads[0].State.sThumbLX = 32767;
    FakePads[0].State.bLeftTrigger = 255;
    FakePads[0].State.bRightTrigger = 255;
    Poll();
    // Both triggers at 255 press the codes in action slots 4 and 5 (bits 0x02 and 0x01); slot 6's
    // code 0 and slot 7's code 21 add nothing.
    EXPECT_EQ(ReadGamepadButtons(&records[0], sticks, 90), 0x20u | 0x80u | 0x02u | 0x01u);
}

TEST_F(GamepadInputTest, CodesOutsideOneToTwentyNeverPress) {
    FakePads[0].Connected = true;
    FakePads[0].State.wButtons = 0xFFFF;
    Init(0, 0);
    // Even with every button held, these codes report unpressed.
    for (int32_t code : {0, 21, -1, 1000}) EXPECT_FALSE(GamepadInputPressed(&records[0], code, 35)) << code;
    const int32_t actions[8] = {0, 21, 0, 0, 0, 0, 0, 9};
    // Only slot 7's code 9 reports, giving its bit 0x04.
    EXPECT_EQ(ReadGamepadButtons(&records[0], actions, 35), 0x04u);
}

TEST_F(GamepadInputTest, TwoActionsSharingAnAxisCodeBothReportIt) {
    FakePads[0].Connected = true;
    FakePads[0].State.sThumbLY = -20000;  // SDL 19999 down
    Init(0, 0);
    const int32_t actions[8] = {6, 6, 0, 0, 0, 0, 0, 0};
    // Each action slot tests its code on its own, so one downward stick sets the bits of slots 0
    // and 1.
    EXPECT_EQ(ReadGamepadButtons(&records[0], actions, 35), 0x30u);
}

TEST_F(GamepadInputTest, ReadsNothingWithoutAPad) {
    Init(0, 0);
    EXPECT_EQ(records[0].Pad, nullptr);
    EXPECT_EQ(ReadGamepadButtons(&records[0], kDefaults, 35), 0u);
    EXPECT_EQ(ReadGamepadButtons(nullptr, kDefaults, 35), 0u);
    FakePads[0].Connected = true;
    // Sixty polls run one full reconnect countdown.
    Poll(60);
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(ReadGamepadButtons(&records[0], nullptr, 35), 0u);
}

TEST_F(GamepadInputTest, InitStartsTheSubsystemOnceAndCloseStopsIt) {
    Init(0, 0);
    EXPECT_EQ(records[0].Active, 1u);
    // GamepadSubsystemRefs counts the initialised records, and the subsystem is quit only when the
    // count reaches zero.
    EXPECT_EQ(GamepadSubsystemRefs, 1u);
    Init(1, 1);
    EXPECT_EQ(GamepadSubsystemRefs, 2u);
    CloseGamepadInput(&records[0]);
    EXPECT_EQ(GamepadSubsystemRefs, 1u);
    int count = 0;
    // A non-null list, empty here because no pad is connected, shows the subsystem is still
    // running; after the last close, null shows it has quit.
    SDL_JoystickID* ids = SDL_GetGamepads(&count);
    EXPECT_NE(ids, nullptr) << "still running for the other record";
    SDL_free(ids);
    CloseGamepadInput(&records[1]);
    EXPECT_EQ(GamepadSubsystemRefs, 0u);
    EXPECT_EQ(SDL_GetGamepads(&count), nullptr) << "quit with the last record";
}

TEST_F(GamepadInputTest, InitOpensThePresentPadAndRemembersItsKind) {
    // Only a wheel in the second XInput slot is present; record 0 opens it and stores its GUID as
    // PreferredGuid.
    FakePads[1] = {true, XINPUT_DEVSUBTYPE_WHEEL, {}};
    Init(0, 0);
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(std::string(records[0].PreferredGuid), "78696e70757400000000000000000200");
    // OpenGamepadBySlot holds, for each slot, the ID of the pad it has open, or 0 when it has
    // none.
    EXPECT_NE(OpenGamepadBySlot[0], 0u);
    EXPECT_EQ(records[0].ReconnectCountdown, 60u);
}

TEST_F(GamepadInputTest, DisconnectClosesThePadAndReleasesHeldDirections) {
    FakePads[0].Connected = true;
    FakePads[0].State.sThumbLX = 30000;
    Init(0, 0);
    const int32_t right[8] = {8, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(ReadGamepadButtons(&records[0], right, 35), 0x10u);
    ASSERT_NE(records[0].AxisLatch, 0u);
    FakePads[0].Connected = false;
    Poll();
    EXPECT_EQ(records[0].Pad, nullptr);
    // The latch is cleared with the pad, so a direction held at the moment of loss is not reported
    // after a reconnect.
    EXPECT_EQ(records[0].AxisLatch, 0u);
    EXPECT_EQ(OpenGamepadBySlot[0], 0u);
}

TEST_F(GamepadInputTest, ReconnectAttemptComesInTheSixtiethPollAfterTheLoss) {
    FakePads[0].Connected = true;
    Init(0, 0);
    ASSERT_NE(records[0].Pad, nullptr);
    FakePads[0].Connected = false;
    Poll();  // notices the loss: the first of the sixty
    FakePads[0].Connected = true;
    // One poll plus 58 more is 59, which leaves the countdown at 1; the next poll makes the
    // attempt and sets 60 again.
    Poll(58);
    EXPECT_EQ(records[0].Pad, nullptr);
    EXPECT_EQ(records[0].ReconnectCountdown, 1u);
    Poll();
    EXPECT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(records[0].ReconnectCountdown, 60u);
}

TEST_F(GamepadInputTest, WithoutAPadEveryAttemptResetsTheCountdown) {
    Init(0, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
        // With no pad, Init leaves 60: 59 polls bring the countdown to 1, and the 60th attempts,
        // finds nothing and starts over.
        Poll(59);
        EXPECT_EQ(records[0].ReconnectCountdown, 1u);
        Poll();
        EXPECT_EQ(records[0].ReconnectCountdown, 60u);
    }
    EXPECT_EQ(records[0].Pad, nullptr);
}

TEST_F(GamepadInputTest, ReplacementPadOpensAtTheNextAttempt) {
    FakePads[0].Connected = true;
    FakePads[1].Connected = true;
    Init(0, 0);
    const SDL_JoystickID first = OpenGamepadBySlot[0];
    FakePads[0].Connected = false;
    // The first poll notices the loss and the 60th reopens; only the second pad is connected, so
    // the ID differs.
    Poll(60);
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_NE(OpenGamepadBySlot[0], first);
}

TEST_F(GamepadInputTest, PreferredKindWinsOverPadsEarlierInTheList) {
    // Two pads of the preferred kind's rival come first; a wheel like the
    // one opened before comes later.
    FakePads[0] = {true, XINPUT_DEVSUBTYPE_WHEEL, {}};
    Init(0, 0);
    ASSERT_NE(records[0].Pad, nullptr);
    FakePads[0].Connected = false;
    FakePads[1] = {true, XINPUT_DEVSUBTYPE_GAMEPAD, {}};
    // The loss is noticed while a gamepad is present. The wheel added after it only answers START,
    // so a START reading shows the attempt preferred the wheel's kind over the earlier gamepad.
    Poll();
    FakePads[2] = {true, XINPUT_DEVSUBTYPE_WHEEL, {}};
    FakePads[2].State.wButtons = XINPUT_GAMEPAD_START;
    Poll(59);
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_TRUE(SDL_GetGamepadButton(records[0].Pad, SDL_GAMEPAD_BUTTON_START)) << "the wheel was chosen";
}

TEST_F(GamepadInputTest, GivenGuidIsPreferredFromTheStart) {
    FakePads[0] = {true, XINPUT_DEVSUBTYPE_GAMEPAD, {}};
    FakePads[1] = {true, XINPUT_DEVSUBTYPE_ARCADE_STICK, {}};
    FakePads[1].State.wButtons = XINPUT_GAMEPAD_BACK;
    // BACK is held only on the arcade stick in the second XInput slot, so reading it shows the
    // given GUID chose that pad over the first one.
    Init(0, 0, L"78696e70757400000000000000000300");
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_TRUE(SDL_GetGamepadButton(records[0].Pad, SDL_GAMEPAD_BUTTON_BACK));
}

TEST_F(GamepadInputTest, GuidTooLongForTheRecordIsIgnored) {
    FakePads[0].Connected = true;
    // Sixty-four characters do not fit PreferredGuid, so the record keeps the GUID of the pad it
    // actually opened.
    const std::wstring long_guid(64, L'a');
    Init(0, 0, long_guid.c_str());
    ASSERT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(std::string(records[0].PreferredGuid), "78696e70757400000000000000000100");
}

TEST_F(GamepadInputTest, TwoSlotsNeverShareAPad) {
    FakePads[0].Connected = true;
    Init(0, 0);
    Init(1, 1);
    EXPECT_NE(records[0].Pad, nullptr);
    EXPECT_EQ(records[1].Pad, nullptr) << "the only pad is slot 0's";
    FakePads[1].Connected = true;
    // Polling both records lets slot 1's countdown reach its attempt, where it takes only the pad
    // slot 0 does not hold.
    for (int i = 0; i < 60; ++i) PollGamepad(records, 2);
    ASSERT_NE(records[1].Pad, nullptr);
    EXPECT_NE(records[0].Pad, records[1].Pad);
    EXPECT_NE(OpenGamepadBySlot[0], OpenGamepadBySlot[1]);
}

TEST_F(GamepadInputTest, InactiveRecordsAreSkipped) {
    FakePads[0].Connected = true;
    // With Active at 0, neither polling nor OpenPreferredGamepad opens a pad; the null calls that
    // follow must also return quietly.
    PollGamepad(records, 2);  // neither record was set up
    EXPECT_EQ(records[0].Pad, nullptr);
    OpenPreferredGamepad(&records[0]);
    EXPECT_EQ(records[0].Pad, nullptr);
    PollGamepad(nullptr, 5);
    CloseGamepadInput(nullptr);
    InitGamepad(nullptr, nullptr, 0, nullptr);
}

TEST_F(GamepadInputTest, MissingMappingFileIsNoError) {
    FakePads[0].Connected = true;
    // A path to a missing mapping file still leaves the record active and its pad open.
    InitGamepad(&records[0], L"Z:\\no\\such\\gamecontrollerdb.txt", 0, nullptr);
    EXPECT_EQ(records[0].Active, 1u);
    EXPECT_NE(records[0].Pad, nullptr);
}

TEST_F(GamepadInputTest, InitTurnsBackgroundReadingOff) {
    FakePads[0].Connected = true;
    FakePads[0].State.wButtons = XINPUT_GAMEPAD_A;
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // The hint is "1" before Init, and Init turns it off. With no window of this process in front,
    // the held A reads as 0, so the test skips when its own window is in front.
    InitGamepad(&records[0], nullptr, 0, nullptr);
    ASSERT_NE(records[0].Pad, nullptr);
    HWND front = GetForegroundWindow();
    DWORD process = 0;
    if (front) GetWindowThreadProcessId(front, &process);
    if (front && process == GetCurrentProcessId()) GTEST_SKIP() << "this test's own window is in front";
    EXPECT_EQ(ReadGamepadButtons(&records[0], kDefaults, 35), 0u);
}

}  // namespace
