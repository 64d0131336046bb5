#pragma once
// The level's event log on the object tagged "MainEventLog": counts collected souls with
// their sound, and passes the player's death on to the camera with the death sound.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string_view>

namespace engine {
class AudioSource;
class World;
}  // namespace engine

namespace game {

class CameraFollowTarget;

class MainEventsLog : public engine::Component {
public:
    ENGINE_COMPONENT(MainEventsLog)

    static constexpr std::string_view kTag = "MainEventLog";

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<CameraFollowTarget> CameraFollowScript;
    engine::Ref<engine::AudioSource> AudioSource_Collectible;
    engine::Ref<engine::AudioSource> AudioSource_Death;

    // --- state -----------------------------------------------------------------------------
    int SoulsCollected = 0;

    static void declare(engine::FieldTable<MainEventsLog>& t);
    /// The log of the running scene: the first object tagged "MainEventLog" (or nullptr).
    static MainEventsLog* find(const engine::World& world);

    void PlayerCollectedSoul();
    void PlayerDied();
};

}  // namespace game
