#pragma once
// The audio backend: a Mixer owns sources (voices), each playing one clip of its own plus
// any number of one-shots layered over it. The playback state lives here, once, driven by
// a virtual clock (update(dt)); a device implementation (SdlMixer) only mirrors it through
// the device hooks, so the silent NullMixer and the real one answer every query alike.
// Use a mixer from one thread (the game loop).
#include "engine/audio/clip.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

/// Handle of a source. Ids are never reused, so a stale id is simply ignored.
struct SourceId {
    std::uint32_t value = 0;

    constexpr bool valid() const { return value != 0; }
    constexpr bool operator==(const SourceId&) const = default;
    constexpr bool operator<(const SourceId& o) const { return value < o.value; }
};

enum class Playback { Stopped, Playing, Paused };

/// What a source is doing, as the mixer sees it.
struct SourceInfo {
    std::string clip;                     // name of the source's own clip, empty when none
    float volume = 1.0f;                  // [0, 1]
    bool loop = false;
    Playback playback = Playback::Stopped;
    double position = 0.0;                // seconds into the source's own clip
    int one_shots = 0;                    // one-shots of this source still sounding
};

class Mixer {
public:
    Mixer() = default;
    virtual ~Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    SourceId create_source();
    /// Stops everything the source plays and forgets it.
    void destroy_source(SourceId id);
    bool has_source(SourceId id) const;
    std::size_t source_count() const { return sources_.size(); }

    /// A different clip stops the source's own clip (its one-shots go on); the same clip
    /// again changes nothing. nullptr clears it.
    void set_clip(SourceId id, ClipPtr clip);
    /// Clamped to [0, 1] (NaN is 0); applies at once to what the source is playing.
    void set_volume(SourceId id, float volume);
    /// May change while playing: turning it off lets the current pass finish.
    void set_loop(SourceId id, bool loop);

    /// Starts the source's clip from the start, cutting off what it played before. Without
    /// a clip it does nothing.
    void play(SourceId id);
    /// Pauses the source's clip and its one-shots; only a playing source pauses.
    void pause(SourceId id);
    /// Continues a paused source where it was.
    void resume(SourceId id);
    /// Stops the source's clip and its one-shots.
    void stop(SourceId id);
    /// Layers a clip over whatever the source plays, at volume × the source's volume.
    /// On a paused source the one-shot waits paused with it.
    void play_one_shot(SourceId id, ClipPtr clip, float volume = 1.0f);

    bool is_playing(SourceId id) const;
    bool is_paused(SourceId id) const;
    Playback playback(SourceId id) const;
    /// Empty when the source has no clip (or does not exist).
    std::string clip_name(SourceId id) const;
    ClipPtr clip(SourceId id) const;
    float volume(SourceId id) const;
    bool loop(SourceId id) const;
    SourceInfo info(SourceId id) const;

    /// Advances the virtual clock by dt seconds: clips that reach their end stop, loops
    /// wrap. Call once a frame. Negative or non-finite dt counts as 0.
    void update(double dt);
    /// Seconds of update() so far, paused or not.
    double now() const { return now_; }

    /// Freezes all playback (the window lost focus or was minimised) without touching any
    /// source's own state; resume_all() continues exactly where it was.
    void pause_all();
    void resume_all();
    bool all_paused() const { return all_paused_; }

    /// Scales every source, [0, 1].
    void set_master_volume(float volume);
    float master_volume() const { return master_; }

    /// False when nothing reaches a speaker (NullMixer, or a device that failed to open).
    virtual bool has_device() const { return false; }

protected:
    struct OneShot {
        ClipPtr clip;
        float volume = 1.0f;  // the one-shot's own scale, before the source's volume
        double position = 0.0;
    };
    struct Source {
        ClipPtr clip;
        float volume = 1.0f;
        bool loop = false;
        Playback playback = Playback::Stopped;
        double position = 0.0;
        std::vector<OneShot> one_shots;
    };

    const Source* source_state(SourceId id) const;

    // Device hooks: called after the state changed; the default does nothing.
    virtual void device_start(SourceId, const Source&) {}                 // own clip from the start
    virtual void device_halt_clip(SourceId) {}                            // own clip cut, one-shots go on
    virtual void device_clip_ended(SourceId, const Source&) {}            // own clip ran out on the clock
    virtual void device_halt_all(SourceId) {}                             // own clip and one-shots
    virtual void device_one_shot(SourceId, const Source&, const OneShot&) {}
    virtual void device_set_paused(SourceId, const Source&, bool /*paused*/) {}
    virtual void device_volume(SourceId, const Source&) {}
    virtual void device_loop(SourceId, const Source&) {}
    virtual void device_destroy(SourceId) {}
    virtual void device_pause_all(bool /*paused*/) {}
    virtual void device_master_volume(float) {}
    virtual void device_update() {}

    /// Every source, for devices that reconcile in device_update().
    const std::map<SourceId, Source>& sources() const { return sources_; }

private:
    Source* find(SourceId id);

    std::map<SourceId, Source> sources_;
    std::uint32_t next_id_ = 1;
    double now_ = 0.0;
    bool all_paused_ = false;
    float master_ = 1.0f;
};

}  // namespace engine
