/*
 * Bursts when the cat touches it: awake looks up the effect template once, and the trigger then
 * spawns the effect, plays the sound and schedules the ball's removal.
 */
#include "level_objects/hazards/lava_ball.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "level_objects/hazards/hazard_motion.h"
#include "game_core/game_core.h"

namespace game {

void LavaBall::awake() {
    // Name and pointer are both set from kEffectPrefab, replacing whatever Effect held before.
    Effect.name = kEffectPrefab;
    auto* res = world().service<engine::Resources>();
    Effect.ptr = res != nullptr ? res->get<engine::Prefab>(kEffectPrefab) : nullptr;
    if (!Effect.ptr) {
        engine::log::warn("LavaBall on '{}': no template '{}'; it bursts without an effect", game_object().path(),
                          kEffectPrefab);
    }
}

void LavaBall::on_trigger_enter(engine::GameObject& other) {
    if (!hazards::is_player(other)) return;
    engine::GameObject& self = game_object();
    // Effect and sound are each optional: without a scene manager, template or SoundManager that
    // part is skipped, and the ball is still removed.
    if (auto* scenes = world().service<engine::SceneManager>(); scenes != nullptr && Effect) {
        scenes->instantiate(*Effect, self.position() + kEffectOffset, self.rotation_z());
    }
    if (SoundManager* sm = SoundManager::Instance(world())) sm->StoneBreakSound();
    invoke(kDestroyDelay, &LavaBall::Destroythis);
}

void LavaBall::Destroythis() { world().destroy(game_object()); }

}  // namespace game
