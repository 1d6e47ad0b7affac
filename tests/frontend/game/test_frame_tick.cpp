// The frame tick over a stand-in core and a hand-set clock: which frames run,
// where the deadline goes, the controller byte, pausing and the trap report.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/fake_clock.h"
#include "game/fake_core.h"
#include "game/frame_clock.h"
#include "game/frame_tick.h"
#include "game/live_game.h"
#include "support/message_box_watcher.h"

namespace {

// Checks RunFrameTick, ControllerByte and ArmFrameTimer against FakeCore and a clock set by hand
// through FakeClock. Each test starts from a zero-filled LiveGame whose deadline sits 1000 frame
// periods into the count. It sets the clock relative to that deadline, runs one or more ticks,
// then reads what FakeCore recorded: how many frames ran and the pad bytes they got. Key messages
// go through ApplyKeyToController into heldKeys and pressLatch. kFrequency is the counter rate,
// from which FramePeriod derives one frame's length in counts.
constexpr int64_t kFrequency = 10000000;

// Settings' key order: Up, Down, Left, Right, B, A, Start, Select.
constexpr int32_t kKeys[8] = {'W', 'S', 'A', 'D', 'J', 'K', VK_RETURN, VK_SPACE};

class FrameTick : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeCore();
        // With completed set, every FakeCore frame counts as finished until a test replaces
        // run_gives.
        FakeCore.run_gives.completed = 1;
        // calloc leaves every field zero: unpaused, no held keys, no latch, no trap reported.
        game_ = static_cast<LiveGame*>(std::calloc(1, sizeof(LiveGame)));
        DefaultSettings(&game_->settings);
        game_->settings.AudioEnabled = 0;
        // InputSource 0 lets keyboard keys into the controller byte;
        // GamepadOnlyInputLeavesTheKeyboardOut sets 1 to keep them out.
        game_->settings.InputSource = 0;
        for (int i = 0; i < 8; ++i) game_->settings.KeyboardKeys[i] = kKeys[i];
        game_->core = CoreHandleCreate();
        game_->counterFrequency = kFrequency;
        period_ = FramePeriod(kFrequency);
        // Starting 1000 periods in keeps a clock set half a period before the deadline well above
        // zero.
        game_->deadline = 1000.0 * period_;
        // The pause and key calls act on CurrentLiveGame rather than on a game passed in, so it
        // has to point here.
        CurrentLiveGame = game_;
    }
    void TearDown() override {
        CurrentLiveGame = nullptr;
        CoreHandleDestroy(game_->core);
        std::free(game_);
    }

    // One tick with the clock `periods` frame periods past the deadline.
    void TickAt(double periods) {
        // ceil gives a whole count at or after the exact time, so a tick at 0.0 periods never
        // reads a time before the deadline.
        FakeClock::Set(std::ceil(game_->deadline + periods * period_));
        RunFrameTick(game_);
    }
    // Maps an action index in settings order (0 Up through 7 Select) to its key in kKeys and feeds
    // it in as a key message.
    void Key(UINT message, int action) { ApplyKeyToController(message, static_cast<WPARAM>(kKeys[action])); }

    FakeClock clock_;
    LiveGame* game_ = nullptr;
    double period_ = 0.0;
};

TEST_F(FrameTick, ATickBeforeTheDeadlineRunsNoFrame) {
    const double deadline = game_->deadline;
    TickAt(-0.5);
    EXPECT_EQ(FakeCore.run_calls, 0);
    EXPECT_EQ(game_->deadline, deadline);
}

struct LateCase {
    double periods_late;
    int frames;
    bool backlog_dropped;
};

class FrameTickLate : public FrameTick, public testing::WithParamInterface<LateCase> {};

// Worked case 1.5: the clock reads deadline + 1.5 periods, so frames at the deadline and one
// period later are due. Two run, and the deadline ends at +2 periods, half a period ahead of the
// clock. At 6.0 only four run, and the deadline, at +4, stays behind.
TEST_P(FrameTickLate, RunsTheFramesDueUpToFourAndDropsALongBacklog) {
    const LateCase c = GetParam();
    double expected = game_->deadline;
    TickAt(c.periods_late);
    const double now = std::ceil(expected + c.periods_late * period_);
    for (int i = 0; i < c.frames; ++i) expected += period_;
    // From eight periods late on, the backlog is dropped: the expected deadline is one period
    // after the clock reading, not the sum above.
    if (c.backlog_dropped) expected = now + period_;
    EXPECT_EQ(FakeCore.run_calls, c.frames);
    EXPECT_DOUBLE_EQ(game_->deadline, expected);
    EXPECT_EQ(FakeCore.run_budget, 0u) << "the core's own step budget";
    EXPECT_EQ(FakeCore.run_pad2, 0);
}

// 7.99 and 8.0 bracket the point where the backlog is dropped, while 6.0 and 7.99 run four frames
// and leave the rest due.
INSTANTIATE_TEST_SUITE_P(Lateness, FrameTickLate,
                         testing::Values(LateCase{0.0, 1, false}, LateCase{0.5, 1, false}, LateCase{1.5, 2, false},
                                         LateCase{3.5, 4, false}, LateCase{6.0, 4, false},
                                         LateCase{7.99, 4, false}, LateCase{8.0, 4, true},
                                         LateCase{10.0, 4, true}));

// After four frames the deadline is still behind the unchanged clock, so a second tick runs the
// frames still due.
TEST_F(FrameTick, SixPeriodsLateLeavesTheRestForTheNextTick) {
    TickAt(6.0);
    EXPECT_EQ(FakeCore.run_calls, 4);
    RunFrameTick(game_);  // the clock has not moved: two frames still due
    EXPECT_EQ(FakeCore.run_calls, 7);
}

// While paused, the tick runs no frame and sets the deadline one period after the clock, so
// resuming does not make up paused time.
TEST_F(FrameTick, APausedTickRunsNothingAndKeepsTheDeadlineOnePeriodAhead) {
    game_->paused = true;
    FakeClock::Set(123456789.0);
    RunFrameTick(game_);
    EXPECT_EQ(FakeCore.run_calls, 0);
    EXPECT_DOUBLE_EQ(game_->deadline, 123456789.0 + period_);
}

TEST_F(FrameTick, AFailedFramePausesAndReportsOnceWithTheCoresWords) {
    MessageBoxWatcher boxes;
    // A zeroed run_result has completed at 0, so the first frame fails; the box takes its frame
    // number from vblank_end and prints pc in hex after a dollar sign.
    FakeCore.run_gives = run_result{};
    FakeCore.run_gives.vblank_end = 77;
    FakeCore.run_gives.pc = 0x8123;
    FakeCore.run_gives.trap_kind = 2;
    FakeCore.last_trap_kind = 2;
    Key(WM_KEYDOWN, 5);
    const double deadline = game_->deadline;
    TickAt(3.0);
    EXPECT_EQ(FakeCore.run_calls, 1) << "no further frame in that tick";
    EXPECT_TRUE(game_->paused);
    EXPECT_TRUE(game_->trapReported);
    // The deadline is not advanced, though three periods were due.
    EXPECT_EQ(game_->deadline, deadline);
    EXPECT_EQ(game_->pressLatch, 0x01) << "kept for the frame that did not complete";
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].Caption, L"Korvex static-core error");
    EXPECT_EQ(boxes.Boxes()[0].Text, L"The Korvex static core stopped at frame 77. Trap: unresolved_boundary; PC $8123.");

    // Resuming and ticking again runs one frame that fails and pauses again, while trapReported
    // keeps a second box from appearing.
    TogglePause();
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_calls, 2);
    EXPECT_TRUE(game_->paused);
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "one report per game";
}

// A is 0x01 and Right 0x80, so 0x81 is the latched tap of A with Right still held; the Up tap is
// expected not to reach the core. After one completed frame only the held Right, 0x80, remains.
TEST_F(FrameTick, ACompletedFrameSendsTheHeldKeysAndClearsTheLatch) {
    Key(WM_KEYDOWN, 5);  // A
    Key(WM_KEYUP, 5);
    Key(WM_KEYDOWN, 3);  // Right, held
    Key(WM_KEYDOWN, 0);  // Up, pressed and released: never seen
    Key(WM_KEYUP, 0);
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_pad1, 0x81);
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_pad1, 0x80) << "the latch counts for one completed frame";
}

// The second key-down comes while Start is held, so it is not latched again; after the key-up the
// next byte is 0.
TEST_F(FrameTick, AnAutoRepeatOfAHeldButtonAddsNothingToTheLatch) {
    Key(WM_KEYDOWN, 6);  // Start
    TickAt(0.0);
    Key(WM_KEYDOWN, 6);
    Key(WM_KEYUP, 6);
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_pad1, 0x00);
}

// Both slots hold the same key, so one key-down sets B (0x02) and A (0x01) in heldKeys and in
// pressLatch.
TEST_F(FrameTick, AKeyBoundToTwoActionsPressesBoth) {
    game_->settings.KeyboardKeys[4] = kKeys[5];  // B on A's key too
    Key(WM_KEYDOWN, 5);
    EXPECT_EQ(game_->heldKeys, 0x03);
    EXPECT_EQ(game_->pressLatch, 0x03);
}

// Pausing clears heldKeys, and while paused no key message changes heldKeys or pressLatch.
// Resuming at 5e9 puts the deadline at 5e9 plus one period, and the next byte is 0.
TEST_F(FrameTick, PausingReleasesHeldKeysAndIgnoresKeysUntilResumed) {
    Key(WM_KEYDOWN, 2);  // Left
    TogglePause();
    EXPECT_EQ(game_->heldKeys, 0);
    Key(WM_KEYDOWN, 5);
    Key(WM_KEYUP, 2);
    EXPECT_EQ(game_->heldKeys, 0);
    EXPECT_EQ(game_->pressLatch, 0);
    FakeClock::Set(5e9);
    TogglePause();
    EXPECT_DOUBLE_EQ(game_->deadline, 5e9 + period_) << "the paused time is not caught up";
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_pad1, 0x00);
}

// With InputSource 1 the key is still recorded in heldKeys but left out of the byte sent to the
// core.
TEST_F(FrameTick, GamepadOnlyInputLeavesTheKeyboardOut) {
    game_->settings.InputSource = 1;
    Key(WM_KEYDOWN, 5);
    EXPECT_EQ(game_->heldKeys, 0x01) << "still kept";
    TickAt(0.0);
    EXPECT_EQ(FakeCore.run_pad1, 0x00);
}

TEST_F(FrameTick, AFrameCopiesAndConvertsThePictureOnce) {
    TickAt(0.0);
    EXPECT_EQ(game_->video.HasFrame, 1u);
    EXPECT_EQ(game_->picture[0], 0x21);  // what the stand-in core draws
    EXPECT_EQ(game_->pictureInfo.Width, 256u);
    EXPECT_EQ(game_->pictureInfo.Height, 240u);
}

// With CurrentLiveGame null, both calls leave the existing game untouched.
TEST_F(FrameTick, NoGameMeansNoPauseAndNoKeys) {
    CurrentLiveGame = nullptr;
    TogglePause();
    ApplyKeyToController(WM_KEYDOWN, kKeys[5]);
    EXPECT_FALSE(game_->paused);
    EXPECT_EQ(game_->heldKeys, 0);
}

// keys and pad are the keyboard and gamepad bytes, byte the result: Up 0x10, Down 0x20, Left 0x40,
// Right 0x80, buttons in the low four bits.
struct ByteCase {
    uint8_t keys;
    uint8_t pad;
    uint8_t byte;
};

class ControllerBytes : public testing::TestWithParam<ByteCase> {};

// ControllerByte combines both sources, then clears any opposed pair: 0x10 from the keys and 0x20
// from the pad cancel to 0.
TEST_P(ControllerBytes, OpposedDirectionsCancel) {
    EXPECT_EQ(ControllerByte(GetParam().keys, GetParam().pad), GetParam().byte);
}

INSTANTIATE_TEST_SUITE_P(Pairs, ControllerBytes,
                         testing::Values(ByteCase{0x01, 0x08, 0x09},     // A + Start from two sources
                                         ByteCase{0x30, 0x00, 0x00},     // Up + Down
                                         ByteCase{0x10, 0x20, 0x00},     // one from each
                                         ByteCase{0xC0, 0x01, 0x01},     // Left + Right
                                         ByteCase{0x70, 0x00, 0x40},     // Up, Down, Left: Left
                                         ByteCase{0xF0, 0x0F, 0x0F},     // all four directions
                                         ByteCase{0x90, 0x00, 0x90}));  // Up + Right stay

// Gives the game a real waitable timer for ArmFrameTimer to set; FALSE makes it auto-reset.
class FrameTimer : public FrameTick {
protected:
    void SetUp() override {
        FrameTick::SetUp();
        game_->frameTimer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
    }
    void TearDown() override {
        CloseHandle(game_->frameTimer);
        FrameTick::TearDown();
    }
};

// A deadline ten periods past must signal the timer at once; the five seconds only bound the wait.
TEST_F(FrameTimer, APastDeadlineFiresAtOnce) {
    FakeClock::Set(game_->deadline + 10 * period_);
    ASSERT_TRUE(ArmFrameTimer(game_));
    EXPECT_EQ(WaitForSingleObject(game_->frameTimer, 5000), WAIT_OBJECT_0);
}

// Any one of these alone makes arming fail: no game, a failing clock read, a zero frequency or a
// null timer. Each is undone before the next.
TEST_F(FrameTimer, RefusesWithoutTimerFrequencyOrClock) {
    EXPECT_FALSE(ArmFrameTimer(nullptr));
    FakeClock::Fail(true);
    EXPECT_FALSE(ArmFrameTimer(game_));
    FakeClock::Fail(false);
    game_->counterFrequency = 0;
    EXPECT_FALSE(ArmFrameTimer(game_));
    game_->counterFrequency = kFrequency;
    HANDLE timer = game_->frameTimer;
    game_->frameTimer = nullptr;
    EXPECT_FALSE(ArmFrameTimer(game_));
    game_->frameTimer = timer;
}

}  // namespace
