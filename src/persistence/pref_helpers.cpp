#include "persistence/pref_helpers.h"

#include "engine/base/log.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <algorithm>
#include <string>

namespace game::prefs {


namespace {

/// A whole number read from key whatever its stored type: a float or the text of a whole
/// number keeps its value (rounded), other text counts as 0, each with one log line per
/// key naming what (a "balance", a "theme level"). `recovered` tells a wrong type.
std::int32_t whole_number(engine::PreferenceStore& store, std::string_view key, std::string_view what,
                          bool& recovered) {
    recovered = false;
    // Two different defaults tell a stored 0 from a value of another type in one read each.
    const std::int32_t first = store.get_int(key, 0);
    if (first != 0 || store.get_int(key, 1) == 0 || !store.has(key)) return first;
    recovered = true;
    const float f = store.get_float(key, std::numeric_limits<float>::quiet_NaN());
    constexpr float kLimit = 2147483520.0f;  // the largest float below 2^31
    if (std::isfinite(f)) {
        const auto v = static_cast<std::int32_t>(std::lround(std::clamp(f, -kLimit, kLimit)));
        if (store.first_notice(key)) engine::log::warn("{} '{}' was stored as the float {}; it goes on as {}", what, key, f, v);
        return v;
    }
    const std::string text = store.get_string(key);
    std::int32_t v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && end == text.data() + text.size() && !text.empty()) {
        if (store.first_notice(key)) engine::log::warn("{} '{}' was stored as the text '{}'; it goes on as {}", what, key, text, v);
        return v;
    }
    if (store.first_notice(key)) engine::log::warn("{} '{}' held '{}', which is no number; it counts from 0", what, key, text);
    return 0;
}

}  // namespace

std::int32_t balance(engine::PreferenceStore& store, std::string_view key) {
    bool recovered = false;
    return whole_number(store, key, "balance", recovered);
}

std::int32_t level(engine::PreferenceStore& store, std::string_view key) {
    bool recovered = false;
    const std::int32_t v = whole_number(store, key, "theme level", recovered);
    // Written back at once, so every later reader (the cards, the race list, the result
    // screens) sees the same level as an integer.
    if (recovered) store.set_int(key, v);
    return v;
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
