/*
 * Makes one stone from a named template whenever the cat enters the trigger, taking the place from
 * pos and the rotation from the spawner itself. Any failure goes through give_up, which turns the
 * spawner off for good.
 */
#include "level_objects/hazards/falling_stones_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "level_objects/hazards/hazard_motion.h"

namespace game {

void FallingStonesManager::give_up(const char* why) {
    // Only the first reason is logged; later calls stop here.
    if (idle_) return;
    idle_ = true;
    engine::log::warn("FallingStonesManager on '{}': {}; it drops no stones", game_object().path(), why);
}

void FallingStonesManager::start() {
    if (!pos) give_up("no 'pos' object set");
}

void FallingStonesManager::on_trigger_enter(engine::GameObject& other) {
    if (idle_ || !hazards::is_player(other)) return;
    // Looked up on each entry, since the object can vanish after start checked it.
    engine::GameObject* at = pos.get();
    if (at == nullptr) return give_up("its 'pos' object is gone");
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return give_up("the world has no scene manager");
    if (scenes->instantiate(kStonePrefab, at->position(), game_object().rotation_z()) == nullptr) {
        give_up("the stone template could not be made");
    }
}

}  // namespace game
