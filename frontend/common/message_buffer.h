// File-level operations report in a caller's byte buffer the way
// snprintf(buffer, capacity, "%s", text) does: nothing for a null buffer or a
// capacity of 0, otherwise the text cut to capacity - 1 bytes and terminated.
#pragma once

#include <cstddef>

void WriteMessage(char* buffer, size_t capacity, const char* text);
