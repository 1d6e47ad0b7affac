/*
 * Reads the performance counter through a replaceable function pointer and turns the counter
 * frequency into one frame period.
 */
#include "game/frame_clock.h"

#include "game/live_game.h"

BOOL(WINAPI* FrameCounterSource)(LARGE_INTEGER* count) = QueryPerformanceCounter;

bool ReadFrameCounter(double* now) {
    LARGE_INTEGER count{};
    const bool ok = FrameCounterSource(&count) != 0;
    *now = static_cast<double>(count.QuadPart);
    return ok;
}

double FramePeriod(int64_t counter_frequency) {
    return static_cast<double>(counter_frequency) / kFramesPerSecond;
}
