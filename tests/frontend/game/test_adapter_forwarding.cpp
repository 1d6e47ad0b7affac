// The adapter's own decisions, over the stand-in core.
#include <gtest/gtest.h>

#include "game/core_adapter.h"
#include "game/fake_core.h"

namespace {

// Each test starts from a cleared FakeCore and one live handle. TearDown destroys the handle, so
// the destroyed count rises only after the test body.
class AdapterOverFake : public testing::Test {
protected:
    void SetUp() override {
        ResetFakeCore();
        handle_ = CoreHandleCreate();
        ASSERT_NE(handle_, nullptr);
    }
    void TearDown() override { CoreHandleDestroy(handle_); }

    CoreHandle* handle_ = nullptr;
};

TEST(AdapterCreate, ACoreThatCannotBeMadeGivesNoHandle) {
    ResetFakeCore();
    FakeCore.create_fails = true;
    EXPECT_EQ(CoreHandleCreate(), nullptr);
}

TEST(AdapterCreate, DestroyReleasesTheCoreAndAcceptsAHandleWithoutOne) {
    ResetFakeCore();
    CoreHandle* handle = CoreHandleCreate();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(handle->LastFrameNumber, 0u);
    EXPECT_EQ(handle->LastPc, 0u);
    CoreHandleDestroy(handle);
    EXPECT_EQ(FakeCore.destroyed, 1);
    // A handle built directly has no Core, and a null handle is accepted too. Neither reaches
    // core_destroy, so the count stays at 1.
    CoreHandleDestroy(new CoreHandle{});
    CoreHandleDestroy(nullptr);
    EXPECT_EQ(FakeCore.destroyed, 1);
}

struct RunCase {
    const char* what;
    int core_returns;
    uint8_t completed;
    uint32_t trap_kind;
    int adapter_returns;
    bool remembers;  // the run's end values reach the handle
};

TEST_F(AdapterOverFake, RunFrameCountsOnlyACompleteFrameWithoutATrap) {
    // Only a completed frame with trap kind 0 counts as success. A trapped or step-limited run
    // still stores vblank_end and pc; only a refused run, where the core returns 0, leaves the
    // preset values.
    const RunCase cases[] = {
        {"complete", 1, 1, 0, 1, true},
        {"trap", 1, 0, 1, 0, true},
        {"step limit", 1, 0, 8, 0, true},
        {"complete yet trapped", 1, 1, 4, 0, true},
        {"refused", 0, 0, 0, 0, false},
    };
    for (const RunCase& c : cases) {
        // The presets of 5 and 0x1234 tell a row that must not update the handle apart from one
        // that does.
        handle_->LastFrameNumber = 5;
        handle_->LastPc = 0x1234;
        FakeCore.run_return = c.core_returns;
        FakeCore.run_gives = run_result{};
        FakeCore.run_gives.completed = c.completed;
        FakeCore.run_gives.trap_kind = c.trap_kind;
        FakeCore.run_gives.pc = 0xC123;
        FakeCore.run_gives.vblank_end = 77;
        FakeCore.run_gives.vblank_start = 76;
        FakeCore.run_gives.steps = 999;
        run_result result{};
        EXPECT_EQ(CoreHandleRunFrame(handle_, 0x81, 0x42, 12345, &result), c.adapter_returns) << c.what;
        EXPECT_EQ(CoreHandleFrameNumber(handle_), c.remembers ? 77u : 5u) << c.what;
        EXPECT_EQ(CoreHandlePc(handle_), c.remembers ? 0xC123 : 0x1234) << c.what;
        // The pads and the step budget reach the core unchanged whatever the outcome.
        EXPECT_EQ(FakeCore.run_pad1, 0x81);
        EXPECT_EQ(FakeCore.run_pad2, 0x42);
        EXPECT_EQ(FakeCore.run_budget, 12345u);
    }
}

// A null result record is refused up front, with no core call and the handle untouched.
TEST_F(AdapterOverFake, RunFrameWithoutAResultRecordDoesNotCallTheCore) {
    handle_->LastPc = 0x1234;
    EXPECT_EQ(CoreHandleRunFrame(handle_, 0, 0, 0, nullptr), 0);
    EXPECT_EQ(FakeCore.run_calls, 0);
    EXPECT_EQ(CoreHandlePc(handle_), 0x1234);
}

TEST_F(AdapterOverFake, AttachResetsTheRememberedValuesWhateverTheCoreSays) {
    uint8_t byte = 0;
    const RomImage image{&byte, 1};
    // Both a refused and an accepted attach leave the frame number and pc at 0.
    for (int verdict : {0, 1}) {
        handle_->LastFrameNumber = 9;
        handle_->LastPc = 0x8000;
        FakeCore.attach_result = verdict;
        EXPECT_EQ(CoreHandleAttachRom(handle_, &image), verdict);
        EXPECT_EQ(handle_->LastFrameNumber, 0u);
        EXPECT_EQ(handle_->LastPc, 0u);
    }
}

TEST_F(AdapterOverFake, TrapKindForwardsTheCoreAndAHandleWithoutCoreIsBadRom) {
    FakeCore.last_trap_kind = 3;
    EXPECT_EQ(CoreHandleTrapKind(handle_), 3);
    const CoreHandle no_core{};
    // A handle with no Core reports kind 5, the kind named "bad_rom".
    EXPECT_EQ(CoreHandleTrapKind(&no_core), 5);
}

TEST_F(AdapterOverFake, AudioIsForwardedWithoutALimitOfItsOwn) {
    int16_t samples[200] = {};
    // The fake offers 100 samples, and the adapter caps a read only by the caller's maximum: 60
    // gives 60, 200 gives 100, ending at value 99.
    EXPECT_EQ(CoreHandleAudioAvailable(handle_), 100u);
    EXPECT_EQ(CoreHandleReadAudio(handle_, samples, 60), 60u);
    EXPECT_EQ(CoreHandleReadAudio(handle_, samples, 200), 100u);
    EXPECT_EQ(samples[99], 99);
}

}  // namespace
