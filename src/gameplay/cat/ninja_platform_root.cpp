/*
 * Copies the followed object's position to the anchor on each update; with no target the anchor
 * stays put.
 */
#include "gameplay/cat/ninja_platform_root.h"

#include "engine/core/game_object.h"

namespace game {

void NinjaPlatformRoot::update() {
    if (engine::GameObject* target = RootedTo.get()) game_object().set_position(target->position());
}

}  // namespace game
