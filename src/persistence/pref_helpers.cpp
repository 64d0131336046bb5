#include "persistence/pref_helpers.h"

#include "engine/base/log.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <algorithm>
#include <string>

namespace game::prefs {


std::int32_t balance(engine::PreferenceStore& store, std::string_view key) {
    // Two different defaults tell a stored 0 from a value of another type in one read each.
    const std::int32_t first = store.get_int(key, 0);
    if (first != 0 || store.get_int(key, 1) == 0 || !store.has(key)) return first;
    const float f = store.get_float(key, std::numeric_limits<float>::quiet_NaN());
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (std::isfinite(f)) {
        const auto v = static_cast<std::int32_t>(std::lround(std::clamp(f, -kLimit, kLimit)));
        if (store.first_notice(key)) engine::log::warn("balance '{}' was stored as the float {}; it goes on as {}", key, f, v);
        return v;
    }
    const std::string text = store.get_string(key);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
        if (store.first_notice(key)) engine::log::warn("balance '{}' was stored as the text '{}'; it goes on as {}", key, text, v);
        return v;
    }
    if (store.first_notice(key)) engine::log::warn("balance '{}' held '{}', which is no number; it counts from 0", key, text);
    return 0;
}

std::int32_t add_int(engine::PreferenceStore& store, std::string_view key, std::int32_t delta) {
    // Unsigned arithmetic: wraps instead of overflowing, which would be undefined.
    const auto sum = static_cast<std::int32_t>(static_cast<std::uint32_t>(balance(store, key)) +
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
