/*
 * Ties a scene component to one source in the world's Mixer: awake() creates the source and hands
 * it the fields, the playback calls forward to it by id, and on_destroy() gives it up. The setters
 * write the field as well as the source, so a value set before awake() is picked up there.
 */
#include "engine/audio/audio_source.h"

#include "engine/core/world.h"
#include "engine/scene/registry.h"

#include <algorithm>

namespace engine {

void AudioSource::declare(FieldTable<AudioSource>& t) {
    t.field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume).range(0, 1)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::awake() {
    mixer_ = world().service<Mixer>();
    if (mixer_ == nullptr) return;
    id_ = mixer_->create_source();
    mixer_->set_clip(id_, clip.ptr);
    mixer_->set_volume(id_, volume);
    mixer_->set_loop(id_, loop);
    // Comes last because play() ignores a source without a clip.
    if (playOnAwake) Play();
}

void AudioSource::on_destroy() {
    if (mixer_ != nullptr) mixer_->destroy_source(id_);
    // Turns later playback calls into no-ops.
    mixer_ = nullptr;
}

void AudioSource::Play() {
    if (mixer_) mixer_->play(id_);
}
void AudioSource::Pause() {
    if (mixer_) mixer_->pause(id_);
}
void AudioSource::UnPause() {
    if (mixer_) mixer_->resume(id_);
}
void AudioSource::Stop() {
    if (mixer_) mixer_->stop(id_);
}
void AudioSource::PlayOneShot(const ClipPtr& c, float volume_scale) {
    if (mixer_ && c) mixer_->play_one_shot(id_, c, volume_scale);
}
bool AudioSource::isPlaying() const { return mixer_ != nullptr && mixer_->is_playing(id_); }

void AudioSource::set_clip(ClipPtr c) {
    // The name must be read before the next line moves the pointer out of c.
    clip.name = c ? c->name() : std::string{};
    clip.ptr = std::move(c);
    if (mixer_) mixer_->set_clip(id_, clip.ptr);
}

void AudioSource::set_volume(float v) {
    volume = std::clamp(v, 0.0f, 1.0f);
    if (mixer_) mixer_->set_volume(id_, volume);
}

void AudioSource::set_loop(bool l) {
    loop = l;
    if (mixer_) mixer_->set_loop(id_, l);
}

void register_audio_components(ComponentRegistry& registry) { registry.add<AudioSource>(); }

void AudioSystem::frame_update() { mixer_.update(clock_.unscaled_delta()); }

}  // namespace engine
