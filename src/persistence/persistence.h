#pragma once
// Lasting game state: the preference key table and the helpers for reading and writing it,
// and the game data record with its binary file and its handler.
#include "engine/prefs/preference_store.h"
#include "persistence/game_data/game_constants.h"
#include "persistence/game_data/game_data.h"
#include "persistence/game_data/game_data_file.h"
#include "persistence/game_data/game_data_handler.h"
#include "persistence/pref_helpers.h"
#include "persistence/pref_keys.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the persistence layer's components (GameDataHandler).
void register_persistence_components(engine::ComponentRegistry& registry);

}  // namespace game
