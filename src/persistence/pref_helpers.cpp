#include "persistence/pref_helpers.h"

namespace game::prefs {

std::int32_t add_int(engine::PreferenceStore& store, std::string_view key, std::int32_t delta) {
    // Unsigned arithmetic: wraps instead of overflowing, which would be undefined.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(store.get_int(key)) +
                                               static_cast<std::uint32_t>(delta));
    store.set_int(key, sum);
    return sum;
}

std::int32_t ensure_int(engine::PreferenceStore& store, std::string_view key, std::int32_t value) {
    if (!store.has(key)) {
        store.set_int(key, value);
        return value;
    }
    return store.get_int(key, value);
}

float ensure_float(engine::PreferenceStore& store, std::string_view key, float value) {
    if (!store.has(key)) {
        store.set_float(key, value);
        return value;
    }
    return store.get_float(key, value);
}

}  // namespace game::prefs
