#pragma once
// A restart point: the newest one the cat passes is where a revive carries it back to.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

class Checkpoint : public engine::Component {
public:
    ENGINE_COMPONENT(Checkpoint)

    engine::Ref<engine::SpriteRenderer> MyMeshrenderer;  ///< editing shape, hidden at start (optional)
    engine::Ref<engine::GameObject> RedFlag;             ///< shown until the cat passes
    engine::Ref<engine::GameObject> GreenFlag;           ///< shown after
    std::shared_ptr<const engine::Prefab> Effect;        ///< "StarEffects", loaded at start

    static void declare(engine::FieldTable<Checkpoint>& t);
    void start() override;
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace game
