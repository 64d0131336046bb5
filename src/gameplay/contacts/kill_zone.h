#pragma once
// A solid zone (the floor of a gap, lava) that kills the cat on contact. Other runners,
// the race bot included, treat it as ordinary ground.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class CatMovement;

class KillZone : public engine::Component {
public:
    ENGINE_COMPONENT(KillZone)

    engine::Ref<engine::SpriteRenderer> MyMeshrenderer;  ///< editing shape, hidden at start
    CatMovement* NinjaScript = nullptr;                  ///< found on first use

    static void declare(engine::FieldTable<KillZone>& t);
    void start() override;
    void on_collision_enter(const engine::Collision& c) override;
};

}  // namespace game
