#include <cctype>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <string_view>

#include "layer.h"

namespace {
std::mutex hint_lock;
// Looked up by the C string itself: the gamepads read a hint on every
// update, and a key string made for each look-up would allocate.
std::map<std::string, std::string, std::less<>> hints;

bool SpellsFalse(const std::string& value) {
    static constexpr char kFalse[] = "false";
    if (value.size() != sizeof kFalse - 1) return false;
    for (size_t i = 0; i < value.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(value[i])) != kFalse[i]) return false;
    return true;
}

}  // namespace

namespace sdl_layer {

bool HintFlag(const char* name, bool fallback) {
    std::lock_guard<std::mutex> hold(hint_lock);
    const auto found = hints.find(std::string_view(name));
    if (found == hints.end() || found->second.empty()) return fallback;
    const std::string& value = found->second;
    return value[0] != '0' && !SpellsFalse(value);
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
