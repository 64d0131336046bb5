#pragma once
// Draws the sprites of a physics body between its last two physics positions, so the
// picture moves smoothly at any frame rate although the body moves only at physics steps.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <vector>

namespace engine {
class Rigidbody2D;
}

namespace game {

class SmoothRigidbodyRender : public engine::Component {
public:
    ENGINE_COMPONENT(SmoothRigidbodyRender)

    engine::GameObject* thisTransform = nullptr;
    engine::Rigidbody2D* thisRigid = nullptr;
    std::vector<engine::Ref<engine::GameObject>> renderChilds;  ///< direct children with a sprite, at creation
    engine::Vec3 previousPosition;
    engine::Vec3 renderPos;

    void awake() override;
    void fixed_update() override;
    void update() override;
};

}  // namespace game
