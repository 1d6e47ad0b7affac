// Property sets: numbered maps from names to a pointer, a string or a number.
#include <map>
#include <mutex>
#include <string>
#include <variant>

#include "layer.h"

namespace {

using Value = std::variant<void*, std::string, Sint64>;
using PropertySet = std::map<std::string, Value>;

// One lock covers the sets and last_id together; every entry point below takes it before touching
// either, and FindSet relies on it being held.
std::mutex property_lock;
std::map<SDL_PropertiesID, PropertySet> sets;
// Last id handed out; 0 is never handed out, so a 0 id never names a set.
SDL_PropertiesID last_id;

// Call with property_lock held.
PropertySet* FindSet(SDL_PropertiesID props) {
    const auto found = sets.find(props);
    return found == sets.end() ? nullptr : &found->second;
}

// Rejects a null or empty name before locking; a stored value replaces whatever the name held, of
// any type, so each name holds one value at a time.
bool Store(SDL_PropertiesID props, const char* name, Value value) {
    if (!name || !name[0]) return SDL_SetError("Parameter 'name' is invalid");
    std::lock_guard<std::mutex> hold(property_lock);
    PropertySet* set = FindSet(props);
    if (!set) return SDL_SetError("Parameter 'props' is invalid");
    (*set)[name] = std::move(value);
    return true;
}

// Removing a name that is not there still succeeds; only a bad name or an unknown set fails.
bool Remove(SDL_PropertiesID props, const char* name) {
    if (!name || !name[0]) return SDL_SetError("Parameter 'name' is invalid");
    std::lock_guard<std::mutex> hold(property_lock);
    PropertySet* set = FindSet(props);
    if (!set) return SDL_SetError("Parameter 'props' is invalid");
    set->erase(name);
    return true;
}

// Gives the fallback for a missing set or name and also for a value of another type, so a number
// read as a string yields the fallback; the value is copied out while the lock is held.
template <typename T>
T Read(SDL_PropertiesID props, const char* name, T fallback) {
    if (!name) return fallback;
    std::lock_guard<std::mutex> hold(property_lock);
    const PropertySet* set = FindSet(props);
    if (!set) return fallback;
    const auto found = set->find(name);
    if (found == set->end()) return fallback;
    const T* value = std::get_if<T>(&found->second);
    return value ? *value : fallback;
}

}  // namespace

namespace sdl_layer {

void* PointerProperty(SDL_PropertiesID props, const char* name, void* fallback) {
    return Read<void*>(props, name, fallback);
}

std::string StringProperty(SDL_PropertiesID props, const char* name, const char* fallback) {
    // A null fallback becomes an empty string, as a std::string cannot be built from null.
    return Read<std::string>(props, name, fallback ? fallback : "");
}

Sint64 NumberProperty(SDL_PropertiesID props, const char* name, Sint64 fallback) {
    return Read<Sint64>(props, name, fallback);
}

}  // namespace sdl_layer

extern "C" SDL_PropertiesID SDL_CreateProperties(void) {
    std::lock_guard<std::mutex> hold(property_lock);
    // Skips 0 and any id still in use, so even after the counter wraps around it never returns 0
    // or a live set's id.
    do ++last_id;
    while (last_id == 0 || sets.count(last_id));
    sets[last_id];
    return last_id;
}

// A null pointer or string removes the property, as SDL does.
extern "C" bool SDL_SetPointerProperty(SDL_PropertiesID props, const char* name, void* value) {
    return value ? Store(props, name, value) : Remove(props, name);
}

extern "C" bool SDL_SetStringProperty(SDL_PropertiesID props, const char* name, const char* value) {
    return value ? Store(props, name, std::string(value)) : Remove(props, name);
}

extern "C" bool SDL_SetNumberProperty(SDL_PropertiesID props, const char* name, Sint64 value) {
    return Store(props, name, value);
}

// An unknown id does nothing; stored pointers are only dropped from the map, not freed.
extern "C" void SDL_DestroyProperties(SDL_PropertiesID props) {
    std::lock_guard<std::mutex> hold(property_lock);
    sets.erase(props);
}
