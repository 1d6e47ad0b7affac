// The audio unit's constant tables, all in CPU cycles where they are times.
#pragma once

#include <cstdint>

// Indexed by bits 7-3 of a length-load write ($4003, $4007, $400B, $400F).
inline constexpr uint8_t kLengthTable[32] = {
    10, 254, 20, 2,  40, 4,  80, 6,  160, 8,  60, 10, 14, 12, 26, 14,
    12, 16,  24, 18, 48, 20, 96, 22, 192, 24, 72, 26, 16, 28, 32, 30};

inline constexpr uint16_t kNoisePeriods[16] = {4,   8,   16,  32,  64,  96,   128,  160,
                                               202, 254, 380, 508, 762, 1016, 2034, 4068};

inline constexpr uint16_t kDmcRates[16] = {428, 380, 340, 320, 286, 254, 226, 214,
                                           190, 160, 142, 128, 106, 84,  72,  54};

// Indexed by duty, then by duty_step (which counts down).
inline constexpr uint8_t kDutyTable[4][8] = {{0, 0, 0, 0, 0, 0, 0, 1},
                                             {0, 0, 0, 0, 0, 0, 1, 1},
                                             {0, 0, 0, 0, 1, 1, 1, 1},
                                             {1, 1, 1, 1, 1, 1, 0, 0}};

inline constexpr uint8_t kTriangleTable[32] = {15, 14, 13, 12, 11, 10, 9,  8,  7,  6,  5,
                                               4,  3,  2,  1,  0,  0,  1,  2,  3,  4,  5,
                                               6,  7,  8,  9,  10, 11, 12, 13, 14, 15};

// A length-counter load takes effect only while the channel is enabled.
inline void load_length(uint8_t* length, bool enabled, uint8_t value) {
    if (enabled) *length = kLengthTable[value >> 3];
}

// One half-frame clock of a length counter.
inline void clock_length(uint8_t* length, bool halt) {
    if (*length != 0 && !halt) --*length;
}
