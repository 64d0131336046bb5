/*
 * Runs a chasing enemy in two parts: a repeating distance check flips EnemyAwake and the trail's
 * emission rate, and each physics step reads that flag to move and turn the enemy. Both wait for
 * start to find the cat and the trail; if either is missing, idle_ stays true and the enemy never
 * moves.
 */
#include "level_objects/hazards/enemy_flying_a.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_emitter.h"
#include "gameplay/gameplay.h"
#include "level_objects/hazards/hazard_motion.h"

#include <cmath>

namespace game {

void Enemy_FlyingA::declare(engine::FieldTable<Enemy_FlyingA>& t) {
    t.field("speed", &Enemy_FlyingA::speed).unit("units/s").range(0, 1000)
        .field("AwakeDistance", &Enemy_FlyingA::AwakeDistance).unit("units").range(0, 100000)
        .field("PlayerScript", &Enemy_FlyingA::PlayerScript)
        .field("EnemyAwake", &Enemy_FlyingA::EnemyAwake)
        .field("EnemyDead", &Enemy_FlyingA::EnemyDead)
        .field("ParticleTrail", &Enemy_FlyingA::ParticleTrail);
}

void Enemy_FlyingA::start() {
    CatMovement* cat = nullptr;
    if (engine::GameObject* player = hazards::find_player(world())) cat = player->get_component<CatMovement>();
    const char* problem = nullptr;
    if (cat == nullptr) {
        problem = "no cat (an object tagged \"Player\" with CatMovement) in the scene";
    } else if (!ParticleTrail) {
        problem = "no 'ParticleTrail' set";
    }
    if (problem != nullptr) {
        engine::log::warn("Enemy_FlyingA on '{}': {}; the enemy stays where it is", game_object().path(), problem);
        return;
    }
    idle_ = false;
    PlayerScript = cat->ref<CatMovement>();
    // CheckPlayerDistance writes the rate only when the state changes, so a rate set in the scene
    // would otherwise show while the enemy still sleeps.
    ParticleTrail->rateOverTime = 0.0f;
    invoke_repeating(kCheckInterval, kCheckInterval, &Enemy_FlyingA::CheckPlayerDistance);
}

void Enemy_FlyingA::CheckPlayerDistance() {
    const CatMovement* cat = PlayerScript.get();
    if (idle_ || cat == nullptr) return;
    // Measured in x and y only, so a cat on another drawing plane (different z) still wakes the
    // enemy at the same range.
    const float d = (game_object().position().xy() - cat->game_object().position().xy()).length();
    engine::ParticleEmitter* trail = ParticleTrail.get();
    if (d <= AwakeDistance && !EnemyAwake) {
        EnemyAwake = true;
        if (trail != nullptr) trail->rateOverTime = kTrailRate;
    } else if (d > AwakeDistance && EnemyAwake) {
        EnemyAwake = false;
        if (trail != nullptr) trail->rateOverTime = 0.0f;
    }
}

void Enemy_FlyingA::fixed_update() {
    const CatMovement* cat = PlayerScript.get();
    if (idle_ || !EnemyAwake || EnemyDead || cat == nullptr) return;
    engine::GameObject& self = game_object();
    const engine::Vec3 here = self.position();
    const engine::Vec3 target = cat->game_object().position();
    // The chase stays in the enemy's own drawing plane.
    const engine::Vec3 next = engine::move_towards(here, {target.x, target.y, here.z}, speed * clock().delta());
    self.set_position(next);
    // Measured from the position after the move. atan2 counts from the +x axis while the up side
    // is +y, hence the 90 degrees taken off: a cat straight above gives 90 - 90 = 0, one straight
    // to the right 0 - 90 = -90.
    const float dx = target.x - next.x;
    const float dy = target.y - next.y;
    // Turned at once: its up side points at the cat.
    self.set_rotation_z(engine::rad_to_deg(std::atan2(dy, dx)) - 90.0f);
}

}  // namespace game
