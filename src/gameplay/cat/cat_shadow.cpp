#include "gameplay/cat/cat_shadow.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/physics.h"

#include <algorithm>

namespace game {

void CatShadow::declare(engine::FieldTable<CatShadow>& t) {
    t.field("follow", &CatShadow::follow)
        .field("maxDistance", &CatShadow::maxDistance).unit("units").positive(1000)
        .field("lift", &CatShadow::lift).unit("units").range(0, 10)
        .field("farScale", &CatShadow::farScale).range(0, 1);
}

void CatShadow::awake() {
    sprite_ = game_object().get_component<engine::SpriteRenderer>();
    if (sprite_ != nullptr) base_alpha_ = sprite_->color.a;
    physics_ = world().system<engine::PhysicsWorld>();
}

void CatShadow::late_update() {
    // Only the picture shows it: a run that draws nothing needs no ray. Drawing comes after
    // late_update, so a frame that draws again places the shadow first.
    if (!world().rendering()) return;
    engine::GameObject* caster = game_object().parent();
    if (caster == nullptr || sprite_ == nullptr) return;
    const engine::GameObject* from = follow ? follow.get() : caster;
    if (from == nullptr) from = caster;
    engine::PhysicsWorld* physics = physics_;
    // A runner drawn upside down falls upwards: its shadow goes on the ceiling.
    const engine::Vec2 dir{0.0f, caster->lossy_scale().y < 0.0f ? 1.0f : -1.0f};
    const engine::Vec2 origin = from->position().xy();
    std::optional<engine::RaycastHit> hit;
    if (physics != nullptr) hit = physics->raycast(origin, dir, maxDistance, physics->layer_mask(caster->layer()));
    if (!hit) {
        distance_ = -1.0f;
        sprite_->color.a = 0.0f;
        return;
    }
    distance_ = hit->distance;
    const float f = std::clamp(hit->distance / maxDistance, 0.0f, 1.0f);
    const engine::Vec2 at = hit->point - dir * lift;
    game_object().set_position({at.x, at.y, game_object().position().z});
    const float s = 1.0f + (farScale - 1.0f) * f;
    game_object().set_local_scale({s, s, 1.0f});
    sprite_->color.a = base_alpha_ * (1.0f - f);
}

}  // namespace game
