/*
 * Copies text into a caller's buffer, cut and terminated.
 */
#include "common/message_buffer.h"

#include <cstring>

void WriteMessage(char* buffer, size_t capacity, const char* text) {
    if (!buffer || capacity == 0) return;
    size_t length = std::strlen(text);
    // Capacity 4 and "hello" store "hel".
    if (length > capacity - 1) length = capacity - 1;
    std::memcpy(buffer, text, length);
    buffer[length] = '\0';
}
