/*
 * Turns the cat's first touch of a soul into one counted pickup. The touch hides the picture,
 * emits the particles, schedules the object's destruction and then reports to a MainEventsLog,
 * which is taken from the scene field or looked up in the world at that moment. Without a log the
 * pickup still disappears, with a warning in place of the count.
 */
#include "level_objects/collectibles/ninja_collectible.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/particle_emitter.h"
#include "game_core/game_core.h"
#include "gameplay/gameplay.h"

namespace game {

void NinjaCollectible::declare(engine::FieldTable<NinjaCollectible>& t) {
    t.field("SoulSprites", &NinjaCollectible::SoulSprites)
        .field("SoulParticles", &NinjaCollectible::SoulParticles)
        .field("MainEventsLog_script", &NinjaCollectible::MainEventsLog_script)
        .field("collected", &NinjaCollectible::collected);
}

void NinjaCollectible::on_trigger_enter(engine::GameObject& other) {
    if (collected || !other.compare_tag("Player")) return;
    // Set before anything else: the object lives one more second, and a second touch in that time
    // must not count the soul again.
    collected = true;
    if (auto* soul = SoulSprites.get()) soul->set_active(false);
    if (auto* p = SoulParticles.get()) p->Emit(10);
    world().destroy(game_object(), 1.0f);
    if (!MainEventsLog_script) {
        if (MainEventsLog* log = MainEventsLog::find(world())) MainEventsLog_script = log->ref<MainEventsLog>();
    }
    if (MainEventsLog* log = MainEventsLog_script.get()) {
        // A log without its own source still gets the pickup heard, at the effects volume.
        if (!log->AudioSource_Collectible) {
            if (SoundManager* sound = SoundManager::Instance(world())) sound->CollectableSound();
        }
        log->PlayerCollectedSoul();
    } else {
        engine::log::warn("NinjaCollectible on '{}': no MainEventsLog tagged \"MainEventLog\" in the scene; the soul is not counted", game_object().path());
    }
}

}  // namespace game
