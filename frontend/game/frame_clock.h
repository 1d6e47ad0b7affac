// The performance counter the frame clock reads. Tests may put a clock of
// their own in `FrameCounterSource`.
#pragma once

#include <windows.h>

#include <cstdint>

extern BOOL(WINAPI* FrameCounterSource)(LARGE_INTEGER* count);

// The counter now, as a double; false (and 0) when it cannot be read.
bool ReadFrameCounter(double* now);
// One frame period in counter ticks.
double FramePeriod(int64_t counter_frequency);
