#pragma once
// Lasting game state: the preference key table and the helpers for reading and writing it.
#include "engine/prefs/preference_store.h"
#include "persistence/pref_helpers.h"
#include "persistence/pref_keys.h"
