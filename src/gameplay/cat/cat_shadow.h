#pragma once
// The runner's shadow: each frame a ray goes from the runner along its gravity (down, or up
// while it is drawn upside down) and the shadow lies on the surface it meets, smaller and
// fainter the higher the runner is, and gone when nothing is below within reach.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class PhysicsWorld;
class SpriteRenderer;
}

namespace game {

class CatShadow : public engine::Component {
public:
    ENGINE_COMPONENT(CatShadow)

    engine::Ref<engine::GameObject> follow;  ///< where the ray starts; default the parent
    float maxDistance = 6.0f;                ///< reach of the ray, units; farther the shadow hides
    float lift = 0.15f;                      ///< shadow centre above the surface, units
    float farScale = 0.4f;                   ///< shadow size at maxDistance, 0..1 of its size

    static void declare(engine::FieldTable<CatShadow>& t);
    void awake() override;
    void late_update() override;

    /// The surface distance found this frame (negative when nothing is in reach).
    float distance() const { return distance_; }

private:
    engine::SpriteRenderer* sprite_ = nullptr;
    engine::PhysicsWorld* physics_ = nullptr;
    float base_alpha_ = 1.0f;
    float distance_ = -1.0f;
};

}  // namespace game
