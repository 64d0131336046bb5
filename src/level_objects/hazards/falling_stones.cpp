/*
 * Holds a stone in place until the cat's contact with it ends, then makes its body dynamic after a
 * short delay; touching a "Destroyer" removes the whole object.
 */
#include "level_objects/hazards/falling_stones.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/physics/physics.h"
#include "level_objects/hazards/hazard_motion.h"

namespace game {

void FallingStones::awake() {
    body_ = game_object().get_component<engine::Rigidbody2D>();
    if (body_ == nullptr) {
        engine::log::warn("FallingStones on '{}': no Rigidbody2D; the stone never falls", game_object().path());
    }
}

void FallingStones::on_collision_exit(const engine::Collision& c) {
    if (c.other != nullptr && hazards::is_player(*c.other)) invoke(kFallDelay, &FallingStones::FallStone);
}

void FallingStones::on_collision_enter(const engine::Collision& c) {
    if (c.other != nullptr && c.other->compare_tag("Destroyer")) world().destroy(game_object());
}

void FallingStones::FallStone() {
    // Runs kFallDelay after the contact, when the body may already be gone. A repeated call just
    // sets Dynamic again.
    if (body_ != nullptr && !body_->destroyed()) body_->set_body_type(engine::BodyType::Dynamic);
}

}  // namespace game
