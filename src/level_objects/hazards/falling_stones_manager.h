#pragma once
// A trigger area that drops a stone (template "Prefabs/FallingStones") at `pos` each time
// the cat enters it. No limit, no cool-down.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class FallingStonesManager : public engine::Component {
public:
    ENGINE_COMPONENT(FallingStonesManager)

    /// Template the stones are made from.
    static constexpr const char* kStonePrefab = "Prefabs/FallingStones";

    engine::Ref<engine::GameObject> FallingStones;  ///< kept for scene data; the template is loaded by name
    engine::Ref<engine::GameObject> pos;            ///< where each stone appears (its world position)

    static void declare(engine::FieldTable<FallingStonesManager>& t) {
        t.field("FallingStones", &FallingStonesManager::FallingStones).field("pos", &FallingStonesManager::pos);
    }

    void start() override;
    void on_trigger_enter(engine::GameObject& other) override;

private:
    /// Logs the reason once; the spawner then stays idle.
    void give_up(const char* why);
    bool idle_ = false;
};

}  // namespace game
