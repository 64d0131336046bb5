/*
 * Each physics step saves where the body stands before it moves, and each frame blends from that
 * saved point towards the current position. The picture therefore trails the body by up to one
 * step.
 */
#include "gameplay/camera/smooth_rigidbody_render.h"

#include "engine/core/game_object.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "engine/time/clock.h"

namespace game {

void SmoothRigidbodyRender::awake() {
    thisTransform = &game_object();
    thisRigid = game_object().get_component<engine::Rigidbody2D>();
    for (engine::GameObject* child : game_object().children()) {
        if (child->get_component<engine::SpriteRenderer>() != nullptr) renderChilds.push_back(child->ref());
    }
}

void SmoothRigidbodyRender::fixed_update() {
    // Runs before the physics engine moves the body in this step.
    previousPosition = thisRigid ? engine::Vec3(thisRigid->position(), thisTransform->position().z)
                                 : thisTransform->position();
}

void SmoothRigidbodyRender::update() {
    const engine::Clock& c = clock();
    const double since_step = c.time() - c.fixed_time();
    // With a step of 0.02 s, 0.005 s after it gives 0.25; the clamp keeps a late frame from
    // drawing past the current position.
    const float a = engine::clamp01(static_cast<float>(since_step / c.fixed_delta));
    const engine::Vec3 current = thisTransform->position();
    renderPos = previousPosition + (current - previousPosition) * a;
    for (const auto& child : renderChilds) {
        // Every listed child lands on this same point, whatever its offset from the body was.
        if (engine::GameObject* c2 = child.get()) c2->set_position(renderPos);
    }
}

}  // namespace game
