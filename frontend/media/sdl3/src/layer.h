// What the layer's parts share behind the SDL 3 interface.
#pragma once

#include <cstdint>
#include <string>

#include <SDL3/SDL.h>

namespace sdl_layer {

// Starts of each subsystem that have not been undone yet.
bool VideoStarted();
bool AudioStarted();

// The gamepad part's own start and stop, run on the first start and the
// last quit of SDL_INIT_GAMEPAD.
void StartGamepads();
void StopGamepads();

// A hint's value read as a flag, as SDL reads one: "0" and "false" (in any
// case) clear it, any other text sets it; `fallback` when unset or empty.
bool HintFlag(const char* name, bool fallback);

// Typed reads of a property set; the fallback when the set or the property
// is missing or of another type.
void* PointerProperty(SDL_PropertiesID props, const char* name, void* fallback);
std::string StringProperty(SDL_PropertiesID props, const char* name, const char* fallback);
Sint64 NumberProperty(SDL_PropertiesID props, const char* name, Sint64 fallback);

}  // namespace sdl_layer
