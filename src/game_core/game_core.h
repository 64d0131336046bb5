#pragma once
// What every game folder shares: the one sound service, the doors between subsystems, the
// run state with its level-to-scene rules, the number formats of the screens, and the
// localisation every label and message goes through.
#include "game_core/back_keys/back_keys.h"
#include "game_core/debug_options.h"
#include "game_core/links/links.h"
#include "game_core/localization/localization.h"
#include "game_core/number_format.h"
#include "game_core/run_state.h"
#include "game_core/sound/pe_sound.h"
#include "game_core/sound/sound_manager.h"

namespace engine {
class ComponentRegistry;
}

namespace game {

/// Registers the sound service's and the localisation's components.
void register_core_components(engine::ComponentRegistry& registry);

}  // namespace game
