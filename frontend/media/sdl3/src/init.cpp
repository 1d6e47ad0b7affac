// Subsystem start counts. SDL is never started as a whole here: each
// subsystem is started and quit on its own, and counts its starts.
#include <mutex>

#include "layer.h"

namespace {

std::mutex init_lock;
unsigned video_refs;
unsigned audio_refs;
unsigned gamepad_refs;

constexpr SDL_InitFlags kKnownFlags = SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_GAMEPAD;

}  // namespace

namespace sdl_layer {

bool VideoStarted() {
    std::lock_guard<std::mutex> hold(init_lock);
    return video_refs != 0;
}

bool AudioStarted() {
    std::lock_guard<std::mutex> hold(init_lock);
    return audio_refs != 0;
}

}  // namespace sdl_layer

extern "C" bool SDL_InitSubSystem(SDL_InitFlags flags) {
    if (flags & ~kKnownFlags) return SDL_SetError("Unsupported subsystem flags 0x%x", unsigned(flags & ~kKnownFlags));
    std::lock_guard<std::mutex> hold(init_lock);
    if (flags & SDL_INIT_AUDIO) ++audio_refs;
    if (flags & SDL_INIT_VIDEO) ++video_refs;
    if (flags & SDL_INIT_GAMEPAD) {
        if (gamepad_refs++ == 0) sdl_layer::StartGamepads();
    }
    return true;
}

extern "C" void SDL_QuitSubSystem(SDL_InitFlags flags) {
    std::lock_guard<std::mutex> hold(init_lock);
    if ((flags & SDL_INIT_AUDIO) && audio_refs) --audio_refs;
    if ((flags & SDL_INIT_VIDEO) && video_refs) --video_refs;
    if ((flags & SDL_INIT_GAMEPAD) && gamepad_refs) {
        if (--gamepad_refs == 0) sdl_layer::StopGamepads();
    }
}
