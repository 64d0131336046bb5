#pragma once
// A soul pickup: the cat's touch takes it once, counts it in the level's event log, and the
// object goes a second later (after its particles).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class ParticleEmitter;
}

namespace game {

class MainEventsLog;

class NinjaCollectible : public engine::Component {
public:
    ENGINE_COMPONENT(NinjaCollectible)

    engine::Ref<engine::GameObject> SoulSprites;          ///< the visible soul, hidden when taken
    engine::Ref<engine::ParticleEmitter> SoulParticles;   ///< ten particles on the take
    engine::Ref<MainEventsLog> MainEventsLog_script;      ///< found on first use when not set

    bool collected = false;

    static void declare(engine::FieldTable<NinjaCollectible>& t);
    void on_trigger_enter(engine::GameObject& other) override;
};

}  // namespace game
