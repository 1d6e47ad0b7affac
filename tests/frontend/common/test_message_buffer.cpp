/*
 * Checks that WriteMessage copies a message cut to capacity minus one character, ends it with a
 * terminator, and writes no byte past that. It also checks that a zero capacity leaves the buffer
 * untouched and a null buffer is accepted.
 */
#include <cstring>

#include <gtest/gtest.h>

#include "common/message_buffer.h"

namespace {

TEST(MessageBuffer, CutsToCapacityLessOneAndTerminates) {
    struct Case {
        size_t capacity;
        const char* expected;
    };
    // The message is 30 characters, so 31 is the first capacity that holds it whole. Capacity 10
    // keeps 9 characters, "The snaps", plus the terminator.
    const Case cases[] = {{1, ""}, {2, "T"}, {10, "The snaps"}, {31, "The snapshot is not compatible"},
                          {256, "The snapshot is not compatible"}};
    for (const Case& c : cases) {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        WriteMessage(buffer, c.capacity, "The snapshot is not compatible");
        EXPECT_STREQ(buffer, c.expected) << c.capacity;
        // Below 31 the byte at index capacity lies just past the allowed area, so it must still
        // hold the 'x' fill.
        if (c.capacity < 31) {
            EXPECT_EQ(buffer[c.capacity], 'x') << "wrote past " << c.capacity;
        }
    }
}

TEST(MessageBuffer, NullBufferOrZeroCapacityReceivesNothing) {
    char buffer[4] = {'x', 'x', 'x', 'x'};
    WriteMessage(buffer, 0, "text");
    EXPECT_EQ(buffer[0], 'x');
    WriteMessage(nullptr, 16, "text");  // must not crash
}

}  // namespace
