/*
 * Sets up timed behaviour in start and leaves it to the engine's timers and tweens: a delayed
 * destruction, a blinking object and an endless flip about the x axis. The blink runs through
 * Enable and Disable, which are also offered as scene actions. The flip calls apply with each new
 * angle, and apply scales from base_scale_y_, so that value has to be stored before the tween
 * starts.
 */
#include "level_objects/decoration/timed_helpers.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"

#include <cmath>

namespace game {

// --- DestroyObject -----------------------------------------------------------------------

void DestroyObject::declare(engine::FieldTable<DestroyObject>& t) {
    t.field("DestroyTime", &DestroyObject::DestroyTime).unit("s").range(0, 3600);
}

void DestroyObject::start() { world().destroy(game_object(), DestroyTime < 0.0f ? 0.0f : DestroyTime); }

// --- FlashEnable -------------------------------------------------------------------------

void FlashEnable::declare(engine::FieldTable<FlashEnable>& t) {
    t.field("Flash", &FlashEnable::Flash)
        .field("blinkOn", &FlashEnable::blinkOn).unit("s").range(0, 3600)
        .field("blinkOff", &FlashEnable::blinkOff).unit("s").range(0, 3600)
        .action("Enable", &FlashEnable::Enable)
        .action("Disable", &FlashEnable::Disable);
}

void FlashEnable::start() {
    // A time of zero or less turns blinking off, and Flash then keeps the state it had.
    if (blinkOn <= 0.0f || blinkOff <= 0.0f) return;
    const float period = blinkOn + blinkOff;
    Enable();
    // Both calls repeat with the same period, so they stay in step. With blinkOn 0.5 and blinkOff
    // 0.25, Flash goes off at 0.5 and 1.25 s and comes back on at 0.75 and 1.5 s.
    invoke_repeating(blinkOn, period, &FlashEnable::Disable);
    invoke_repeating(period, period, &FlashEnable::Enable);
}

void FlashEnable::Enable() {
    if (engine::GameObject* f = Flash.get()) f->set_active(true);
}

void FlashEnable::Disable() {
    if (engine::GameObject* f = Flash.get()) f->set_active(false);
}

// --- RotationHelper ----------------------------------------------------------------------

void RotationHelper::declare(engine::FieldTable<RotationHelper>& t) {
    t.field("duration", &RotationHelper::duration).unit("s").range(0.01, 3600)
        .field("rotation", &RotationHelper::rotation).unit("degrees").range(-3600, 3600);
}

void RotationHelper::apply(float degrees) {
    angle_ = degrees;
    engine::Vec3 r = game_object().local().rotation;
    // The stored rotation is brought into -180 to 180, so 270 becomes -90, while angle_ keeps the
    // full angle that grows from turn to turn.
    r.x = std::remainder(degrees, 360.0f);
    game_object().set_local_rotation(r);
    engine::Vec3 s = game_object().local().scale;
    // A flat sprite shows a turn about x as a change of height: 60 degrees gives half of it, 90
    // none, and 180 the full height mirrored. Scaling from the stored base rather than the current
    // scale keeps the factors from multiplying up frame after frame.
    s.y = base_scale_y_ * std::cos(degrees * 3.14159265f / 180.0f);
    game_object().set_local_scale(s);
}

void RotationHelper::start() {
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) return;
    if (duration <= 0.0f) {
        engine::log::warn("RotationHelper on '{}': duration {} s is not positive; no flip", game_object().path(), duration);
        return;
    }
    // Taken before the first apply, which overwrites the scale; read any later, it would already
    // contain a cosine factor.
    base_scale_y_ = game_object().local().scale.y;
    // Incremental from a fresh start each turn: the angle keeps growing by `rotation`.
    engine::tween_value(tweens->tweens(), game_object(), 0.0f, static_cast<float>(rotation), duration,
                        [this](float a) { apply(a); })
        .ease(engine::Ease::Linear)
        .loops(-1, engine::LoopType::Incremental);
}

}  // namespace game
