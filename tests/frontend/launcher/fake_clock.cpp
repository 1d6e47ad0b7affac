/*
 * Swaps the frame clock's counter source for ReadFake for as long as a FakeClock lives; the
 * destructor restores QueryPerformanceCounter. Set and Fail change the shared Now and Fails that
 * ReadFake reads. When Fails is set, ReadFake writes 0 and returns FALSE.
 */
#include "launcher/fake_clock.h"

#include "host/frame_clock.h"

namespace {

int64_t Now = 0;
bool Fails = false;

BOOL WINAPI ReadFake(LARGE_INTEGER* count) {
    count->QuadPart = Fails ? 0 : Now;
    return Fails ? FALSE : TRUE;
}

}  // namespace

FakeClock::FakeClock() {
    Now = 0;
    Fails = false;
    FrameCounterSource = ReadFake;
}

FakeClock::~FakeClock() {
    FrameCounterSource = QueryPerformanceCounter;
}

void FakeClock::Set(double now) {
    // The double is truncated toward zero, so 2.9 reads as 2 ticks.
    Now = static_cast<int64_t>(now);
}

void FakeClock::Fail(bool fail) {
    Fails = fail;
}
