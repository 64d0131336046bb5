#pragma once
// A component that plays clips through the world's Mixer (provided by the app). Without a
// mixer it keeps its own state so gameplay code never needs to check.
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/system.h"
#include "engine/scene/fields.h"

namespace engine {

class AudioSource : public Component {
public:
    ENGINE_COMPONENT(AudioSource)

    Res<AudioClip> clip;      ///< clip resource name
    float volume = 1.0f;      ///< 0..1
    bool loop = false;
    bool playOnAwake = false;

    static void declare(FieldTable<AudioSource>& t);
    void awake() override;
    void on_destroy() override;

    void Play();
    void Pause();
    void UnPause();
    void Stop();
    void PlayOneShot(const ClipPtr& c, float volume_scale = 1.0f);
    bool isPlaying() const;
    void set_clip(ClipPtr c);
    ClipPtr get_clip() const { return clip.ptr; }
    void set_volume(float v);
    float get_volume() const { return volume; }
    void set_loop(bool l);
    SourceId id() const { return id_; }

private:
    Mixer* mixer_ = nullptr;
    SourceId id_;
};

/// Advances the mixer's clock once a frame on unscaled time (sound goes on while paused).
class AudioSystem : public System {
public:
    AudioSystem(Mixer& mixer, const class Clock& clock) : mixer_(mixer), clock_(clock) {}
    void frame_update() override;

private:
    Mixer& mixer_;
    const Clock& clock_;
};

class ComponentRegistry;
void register_audio_components(ComponentRegistry& registry);

}  // namespace engine
