#pragma once
// A flying enemy that sleeps until the cat comes within AwakeDistance (checked every 0.5 s),
// then chases it each physics step at `speed`, its up side turned towards the cat, trailing
// particles. It stops where it is when the cat gets away again.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class CatMovement;

class Enemy_FlyingA : public engine::Component {
public:
    ENGINE_COMPONENT(Enemy_FlyingA)

    /// Seconds between distance checks (the first one this long after the start).
    static constexpr float kCheckInterval = 0.5f;
    /// Trail particles per second while awake.
    static constexpr float kTrailRate = 15.0f;

    float speed = 0.0f;          ///< chase speed, units/s, >= 0
    float AwakeDistance = 0.0f;  ///< wake-up distance to the cat, units, >= 0
    engine::Ref<CatMovement> PlayerScript;               ///< the cat (found by the tag "Player" at start)
    bool EnemyAwake = false;                             ///< the cat is within AwakeDistance (as of the last check)
    bool EnemyDead = false;                              ///< stops the chase when true
    engine::Ref<engine::ParticleEmitter> ParticleTrail;  ///< shown while awake

    static void declare(engine::FieldTable<Enemy_FlyingA>& t);

    void start() override;
    void fixed_update() override;

    /// Wakes the enemy when the cat is near, puts it to sleep when the cat is far.
    void CheckPlayerDistance();
    /// The enemy was killed: nothing more to do here (EnemyDead stops the chase).
    void iDied() {}

private:
    bool idle_ = true;  // set false once start found what it needs
};

}  // namespace game
