/*
 * Turns the player's entry into an enabled Animator. start() looks the Animator up once, and
 * on_trigger_enter() switches it on and requests the sound.
 */
#include "level_objects/hazards/rocks.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/graphics/animator.h"
#include "level_objects/hazards/hazard_motion.h"
#include "game_core/game_core.h"

namespace game {

void Rocks::start() {
    animator_ = game_object().get_component<engine::Animator>();
    if (animator_ == nullptr) {
        engine::log::warn("Rocks on '{}': no Animator on the object; the rocks never fall", game_object().path());
    }
}

void Rocks::on_trigger_enter(engine::GameObject& other) {
    // Without a live Animator the sound is skipped too; a repeated entry requests it again.
    if (animator_ == nullptr || animator_->destroyed() || !hazards::is_player(other)) return;
    animator_->set_enabled(true);
    if (SoundManager* sm = SoundManager::Instance(world())) sm->RockFallSound();
}

}  // namespace game
