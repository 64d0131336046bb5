/*
 * Fetches a world's DebugOptions through ensure_service, so callers get a reference.
 */
#include "game_core/debug_options.h"

#include "engine/core/world.h"

namespace game {

DebugOptions& debug_options(engine::World& world) { return world.ensure_service<DebugOptions>(); }

}  // namespace game
