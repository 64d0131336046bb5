/*
 * Starts one endless tween on the object's z angle and then needs no per-frame code. Speed is read
 * only in start(), so a later change does not reach the running tween.
 */
#include "level_objects/hazards/spike_wheel.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"

namespace game {

void SpikeWheel::start() {
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) {
        engine::log::warn("SpikeWheel on '{}': the world has no tween system; the wheel stands still", game_object().path());
        return;
    }
    engine::GameObject* o = &game_object();
    const float from = o->local().rotation.z;
    // A whole-number Speed makes the restart seamless: 2 runs from 0 to 720 degrees, which is the
    // same pose as 0.
    engine::tween_value(tweens->tweens(), *o, from, from + 360.0f * Speed, kCycleSeconds,
                        [o](float z) {
                            engine::Vec3 e = o->local().rotation;
                            e.z = z;
                            o->set_local_rotation(e);
                        })
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Restart);
}

}  // namespace game
