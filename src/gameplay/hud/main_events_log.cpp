/*
 * Handles two level events, a collected soul and the player's death, each with its own sound. Both
 * handlers are registered as actions under their names, and other code reaches the log by its tag
 * through find. The camera and the sounds are optional: a ref that is empty is skipped.
 */
#include "gameplay/hud/main_events_log.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "gameplay/camera/camera_follow_target.h"

namespace game {

void MainEventsLog::declare(engine::FieldTable<MainEventsLog>& t) {
    t.field("SoulsCollected", &MainEventsLog::SoulsCollected).min(0)
        .field("CameraFollowScript", &MainEventsLog::CameraFollowScript)
        .field("AudioSource_Collectible", &MainEventsLog::AudioSource_Collectible)
        .field("AudioSource_Death", &MainEventsLog::AudioSource_Death)
        .action("PlayerCollectedSoul", &MainEventsLog::PlayerCollectedSoul)
        .action("PlayerDied", &MainEventsLog::PlayerDied);
}

MainEventsLog* MainEventsLog::find(const engine::World& world) {
    // The result is also null when the tagged object has no MainEventsLog on it, so callers must
    // test it.
    engine::GameObject* o = world.find_with_tag(kTag);
    return o != nullptr ? o->get_component<MainEventsLog>() : nullptr;
}

void MainEventsLog::PlayerCollectedSoul() {
    if (engine::AudioSource* a = AudioSource_Collectible.get()) a->Play();
    ++SoulsCollected;
}

void MainEventsLog::PlayerDied() {
    if (CameraFollowTarget* cam = CameraFollowScript.get()) cam->PlayerDied();
    if (engine::AudioSource* a = AudioSource_Death.get()) a->Play();
}

}  // namespace game
