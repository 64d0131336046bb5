#include "game_core/sound/pe_sound.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "game_core/sound/sound_manager.h"
#include "persistence/persistence.h"

namespace game {

void PEsound::find_source() {
    if (AS == nullptr) AS = game_object().get_component<engine::AudioSource>();
}

float PEsound::music_volume() {
    // A pop-up's own track is music: the music switch silences it too.
    if (SoundManager* sm = SoundManager::Instance(world()); sm != nullptr && !sm->music_on()) return 0.0f;
    auto* prefs = world().service<engine::PreferenceStore>();
    return prefs ? prefs->get_float(keys::MusicVolume) : 1.0f;
}

void PEsound::start() {
    find_source();
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs::ensure_float(*prefs, keys::MusicVolume, 1.0f);
    if (AS) AS->set_volume(music_volume());
}

void PEsound::on_enable() {
    // The first showing comes before start: look the source up here too.
    find_source();
    if (SoundManager* sm = SoundManager::Instance(world())) sm->PauseMusic();
    if (AS) {
        AS->set_volume(music_volume());
        AS->Play();
    }
}

void PEsound::stop() {
    if (AS) AS->Stop();
}

}  // namespace game
