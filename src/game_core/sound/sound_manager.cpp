#include "game_core/sound/sound_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/time/clock.h"
#include "persistence/persistence.h"

namespace game {

SoundManager* SoundManager::Instance(const engine::World& world) { return world.instance<SoundManager>(); }

void SoundManager::declare(engine::FieldTable<SoundManager>& t) {
    t.field("MuiscAudioSource", &SoundManager::MuiscAudioSource)
        .field("SoundAudioSource", &SoundManager::SoundAudioSource)
        .field("PlayBtn", &SoundManager::PlayBtn)
        .field("SelectBtn", &SoundManager::SelectBtn)
        .field("NextBtn", &SoundManager::NextBtn)
        .field("Btn", &SoundManager::Btn)
        .field("CharJump", &SoundManager::CharJump)
        .field("Fish", &SoundManager::Fish)
        .field("Key", &SoundManager::Key)
        .field("Collectable", &SoundManager::Collectable)
        .field("Death", &SoundManager::Death)
        .field("LCWinDing", &SoundManager::LCWinDing)
        .field("JumpPad", &SoundManager::JumpPad)
        .field("RockFall", &SoundManager::RockFall)
        .field("StoneBreak", &SoundManager::StoneBreak)
        .field("CheckPoint", &SoundManager::CheckPoint)
        .field("coinsound", &SoundManager::coinsound)
        .field("dimondsound", &SoundManager::dimondsound)
        .field("giftbox", &SoundManager::giftbox);
}

void SoundManager::awake() {
    world().set_instance(this);  // the most recently created one wins
    engine::GameObject& root = [this]() -> engine::GameObject& {
        engine::GameObject* o = &game_object();
        while (o->parent() != nullptr) o = o->parent();
        return *o;
    }();
    root.set_persistent(true);
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        prefs::ensure_float(*prefs, keys::MusicVolume, 1.0f);
        prefs::ensure_float(*prefs, keys::SoundVolume, 1.0f);
    }
    apply_switches();  // a switch turned off in an earlier session holds from the start
}

bool SoundManager::music_on() const {
    auto* prefs = world().service<engine::PreferenceStore>();
    return prefs == nullptr || prefs->get_int(keys::Music, 1) != 0;
}

bool SoundManager::sound_on() const {
    auto* prefs = world().service<engine::PreferenceStore>();
    return prefs == nullptr || prefs->get_int(keys::Sound, 1) != 0;
}

void SoundManager::set_music_volume(float v) {
    if (engine::AudioSource* m = music()) m->set_volume(music_on() ? v : 0.0f);
}

void SoundManager::set_effects_volume(float v) {
    if (engine::AudioSource* e = effects()) e->set_volume(sound_on() ? v : 0.0f);
}

void SoundManager::apply_switches() {
    auto* prefs = world().service<engine::PreferenceStore>();
    set_music_volume(prefs ? prefs->get_float(keys::MusicVolume, 1.0f) : 1.0f);
    set_effects_volume(prefs ? prefs->get_float(keys::SoundVolume, 1.0f) : 1.0f);
}

void SoundManager::on_destroy() { world().drop_instance(this); }

void SoundManager::MusicPlay(const Res<AudioClip>& clip) { MusicPlay(clip.ptr); }

void SoundManager::MusicPlay(const engine::ClipPtr& clip) {
    engine::AudioSource* m = music();
    if (m == nullptr) return;
    float music_volume = 1.0f;
    float sound_volume = 1.0f;
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        music_volume = prefs->get_float(keys::MusicVolume);
        sound_volume = prefs->get_float(keys::SoundVolume);
    }
    m->set_clip(clip);
    set_music_volume(music_volume);
    set_effects_volume(sound_volume * 0.5f);
    m->Play();
}

void SoundManager::StopMusic() {
    if (auto* m = music()) m->Stop();
}
void SoundManager::PauseMusic() {
    if (auto* m = music()) m->Pause();
}
void SoundManager::PlayMusic() {
    // Resumes a paused track where it was; a stopped one starts again.
    if (auto* m = music()) {
        if (world().service<engine::Mixer>() && world().service<engine::Mixer>()->is_paused(m->id())) {
            m->UnPause();
        } else {
            m->Play();
        }
    }
}

void SoundManager::SoundPlay(const Res<AudioClip>& clip) {
    engine::AudioSource* e = effects();
    if (e == nullptr || !clip) return;
    const std::uint64_t frame = clock().frame_count();
    if (e->isPlaying() && e->get_clip() == clip.ptr) {
        // The same effect again before it ended (a row of coins, quick taps): a fresh copy
        // layered over it, so neither is cut into a stutter. In the same frame a second copy
        // would only sound louder, so it is left out. A different effect still cuts.
        if (last_effect_ == clip.ptr.get() && last_effect_frame_ == frame) return;
        e->PlayOneShot(clip.ptr);
    } else {
        e->set_clip(clip.ptr);
        e->Play();  // a new effect cuts off the one playing
    }
    last_effect_ = clip.ptr.get();
    last_effect_frame_ = frame;
}

void SoundManager::coinssound(const Res<AudioClip>& clip, float delay, bool loop, bool stop) {
    engine::AudioSource* e = effects();
    if (e == nullptr) return;
    // The delayed start is superseded by the immediate start that follows it, so the
    // clip starts now; `delay` only documents the caller's intent.
    (void)delay;
    e->set_clip(clip.ptr);
    e->set_loop(loop);
    e->Play();
    if (stop) e->Stop();
}

void SoundManager::StopSound() {
    if (auto* e = effects()) e->Stop();
}
void SoundManager::PauseSound() {
    if (auto* e = effects()) e->Pause();
}
void SoundManager::PlaySound() {
    if (auto* e = effects()) e->UnPause();
}

void SoundManager::chestopensound() {
    if (auto* e = effects(); e != nullptr && giftbox) e->PlayOneShot(giftbox.ptr);
}

}  // namespace game
