/*
 * For a FakeClock's life, FrameCounterSource points at ReadFake; the destructor puts
 * QueryPerformanceCounter back. The static setters change the file-level state that ReadFake
 * reads.
 */
#include "game/fake_clock.h"

#include "game/frame_clock.h"

namespace {

int64_t Now = 0;
bool Fails = false;
int FailsLeft = 0;  // reads still to fail before the clock works again

BOOL WINAPI ReadFake(LARGE_INTEGER* count) {
    // A read fails while Fail(true) holds or FailNextReads still has reads left. A failed read
    // gives a count of 0 and FALSE.
    const bool fail = Fails || FailsLeft > 0;
    if (FailsLeft > 0) --FailsLeft;
    count->QuadPart = fail ? 0 : Now;
    return fail ? FALSE : TRUE;
}

}  // namespace

FakeClock::FakeClock() {
    Now = 0;
    Fails = false;
    FailsLeft = 0;
    FrameCounterSource = ReadFake;
}

FakeClock::~FakeClock() {
    FrameCounterSource = QueryPerformanceCounter;
}

void FakeClock::Set(double now) {
    Now = static_cast<int64_t>(now);
}

void FakeClock::Fail(bool fail) {
    Fails = fail;
}

void FakeClock::FailNextReads(int count) {
    FailsLeft = count;
}
