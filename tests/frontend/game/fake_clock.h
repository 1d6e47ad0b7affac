// A performance counter the test sets by hand, put in place of the real one
// for the life of the object.
#pragma once

#include <windows.h>

#include <cstdint>

class FakeClock {
public:
    FakeClock();
    ~FakeClock();
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;

    static void Set(double now);
    static void Fail(bool fail);
    // Only the next `count` reads fail.
    static void FailNextReads(int count);
};
