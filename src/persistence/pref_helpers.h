#pragma once
// The few store idioms every component repeats, kept in one place so they behave alike.
#include "engine/prefs/preference_store.h"

#include <cstdint>
#include <string_view>

namespace game::prefs {

/// A balance as a whole number (0 when missing). A balance found stored as a float or as
/// the text of a whole number (an older or hand-edited store) keeps its value, rounded; any
/// other text counts as 0. Either case logs one line naming the key and what it held.
std::int32_t balance(engine::PreferenceStore& store, std::string_view key);

/// A theme's stored level (0 when missing), recovered like a balance when it was stored
/// with another type, and then written back as an integer.
std::int32_t level(engine::PreferenceStore& store, std::string_view key);

/// Reads key as a balance (see balance), adds delta and writes the sum back as an integer;
/// returns the sum. Balances have no bound: the sum wraps like a 32-bit two's-complement
/// integer.
std::int32_t add_int(engine::PreferenceStore& store, std::string_view key, std::int32_t delta);

/// Writes value when key is missing; a present key is left alone. Returns the value now
/// stored (value itself when the stored entry has another type).
std::int32_t ensure_int(engine::PreferenceStore& store, std::string_view key, std::int32_t value);
float ensure_float(engine::PreferenceStore& store, std::string_view key, float value);

}  // namespace game::prefs
