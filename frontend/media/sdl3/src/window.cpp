/*
 * Wraps a native window the program already made: creation needs a started video subsystem and a
 * live handle from the properties, and destroying the wrapper also destroys its renderer but
 * leaves the native window.
 */
#include "layer.h"
#include "video_objects.h"

extern "C" SDL_Window* SDL_CreateWindowWithProperties(SDL_PropertiesID props) {
    if (!sdl_layer::VideoStarted()) {
        SDL_SetError("Video subsystem has not been initialized");
        return nullptr;
    }
    HWND hwnd = static_cast<HWND>(sdl_layer::PointerProperty(props, SDL_PROP_WINDOW_CREATE_WIN32_HWND_POINTER, nullptr));
    if (!hwnd) {
        SDL_SetError("Couldn't create window: no native window given in '%s'", SDL_PROP_WINDOW_CREATE_WIN32_HWND_POINTER);
        return nullptr;
    }
    if (!IsWindow(hwnd)) {
        SDL_SetError("Couldn't create window: the native window handle is not a window");
        return nullptr;
    }
    return new SDL_Window{hwnd, nullptr};
}

extern "C" void SDL_DestroyWindow(SDL_Window* window) {
    if (!window) return;
    // A window with no renderer passes null, which SDL_DestroyRenderer ignores.
    SDL_DestroyRenderer(window->Renderer);
    delete window;
}
