#include <map>
#include <mutex>
#include <string>

#include "layer.h"

namespace {
std::mutex hint_lock;
std::map<std::string, std::string> hints;
}  // namespace

namespace sdl_layer {

bool HintFlag(const char* name, bool fallback) {
    std::lock_guard<std::mutex> hold(hint_lock);
    const auto found = hints.find(name);
    if (found == hints.end()) return fallback;
    const std::string& value = found->second;
    return value == "1" || value == "true" || value == "TRUE" || value == "True";
}

}  // namespace sdl_layer

// A null value removes the hint, so its default applies again.
extern "C" bool SDL_SetHint(const char* name, const char* value) {
    if (!name || !name[0]) return SDL_SetError("Parameter 'name' is invalid");
    std::lock_guard<std::mutex> hold(hint_lock);
    if (value)
        hints[name] = value;
    else
        hints.erase(name);
    return true;
}
