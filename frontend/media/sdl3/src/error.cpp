#include <cstdarg>
#include <cstdio>

#include <SDL3/SDL.h>

namespace {
// Like SDL's, the error text belongs to the thread that set it.
thread_local char last_error[1024];
}  // namespace

extern "C" const char* SDL_GetError(void) { return last_error; }

extern "C" bool SDL_SetError(const char* format, ...) {
    if (!format) {
        last_error[0] = '\0';
        return false;
    }
    va_list args;
    va_start(args, format);
    std::vsnprintf(last_error, sizeof last_error, format, args);
    va_end(args);
    return false;
}
