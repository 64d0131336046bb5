/*
 * Keeps the playback state of every source in a map keyed by id and moves it along a virtual
 * clock, with device hooks told of the changes. Commands look the source up, return early when the
 * id is unknown or nothing would change, and otherwise update the state and call a hook. Queries
 * read only that state and give neutral values for an unknown id. update() is what ends or wraps
 * clips, so positions stand still unless it is called.
 */
#include "engine/audio/audio.h"

#include "engine/base/math.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

float sanitize_volume(float v) {
    if (!std::isfinite(v)) return v > 0.0f ? 1.0f : 0.0f;  // +inf is full, NaN and -inf silent
    return clamp01(v);
}

// Compares identity, not content: two separately made clips with equal names and samples count as
// different.
bool same_clip(const ClipPtr& a, const ClipPtr& b) { return a.get() == b.get(); }

}  // namespace

SourceId Mixer::create_source() {
    const SourceId id{next_id_++};
    sources_.emplace(id, Source{});
    return id;
}

void Mixer::destroy_source(SourceId id) {
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    // Both hooks run before the erase, so a device still finds the source in sources() while it
    // lets go of it.
    device_halt_all(id);
    device_destroy(id);
    sources_.erase(it);
}

bool Mixer::has_source(SourceId id) const { return sources_.count(id) != 0; }

const Mixer::Source* Mixer::source_state(SourceId id) const {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

Mixer::Source* Mixer::find(SourceId id) {
    auto it = sources_.find(id);
    return it == sources_.end() ? nullptr : &it->second;
}

void Mixer::set_clip(SourceId id, ClipPtr clip) {
    Source* s = find(id);
    if (!s || same_clip(s->clip, clip)) return;
    // Stopping here keeps the rule that a playing or paused source has a clip; update() relies on
    // it when it reads the duration without a null check.
    if (s->playback != Playback::Stopped) {
        s->playback = Playback::Stopped;
        s->position = 0.0;
        device_halt_clip(id);
    }
    s->clip = std::move(clip);
}

void Mixer::set_volume(SourceId id, float volume) {
    Source* s = find(id);
    if (!s) return;
    const float v = sanitize_volume(volume);
    // Compared after clamping, so asking for 1.5 on a source already at 1.0 calls no hook.
    if (v == s->volume) return;
    s->volume = v;
    device_volume(id, *s);
}

void Mixer::set_loop(SourceId id, bool loop) {
    Source* s = find(id);
    if (!s || s->loop == loop) return;
    s->loop = loop;
    device_loop(id, *s);
}

void Mixer::play(SourceId id) {
    Source* s = find(id);
    if (!s || !s->clip) return;
    s->playback = Playback::Playing;
    // Also restarts a paused source. Its one-shots stay in the list and advance again, since
    // update() holds them only while the state is Paused.
    s->position = 0.0;
    device_start(id, *s);
}

void Mixer::pause(SourceId id) {
    Source* s = find(id);
    // A stopped source with one-shots still sounding is not paused by this; they run on.
    if (!s || s->playback != Playback::Playing) return;
    s->playback = Playback::Paused;
    device_set_paused(id, *s, true);
}

void Mixer::resume(SourceId id) {
    Source* s = find(id);
    if (!s || s->playback != Playback::Paused) return;
    s->playback = Playback::Playing;
    device_set_paused(id, *s, false);
}

void Mixer::stop(SourceId id) {
    Source* s = find(id);
    if (!s) return;
    // A stopped source can still have one-shots, so both must be idle before there is nothing to
    // do.
    if (s->playback == Playback::Stopped && s->one_shots.empty()) return;
    s->playback = Playback::Stopped;
    s->position = 0.0;
    s->one_shots.clear();
    device_halt_all(id);
}

void Mixer::play_one_shot(SourceId id, ClipPtr clip, float volume) {
    Source* s = find(id);
    if (!s || !clip) return;
    s->one_shots.push_back(OneShot{std::move(clip), sanitize_volume(volume), 0.0});
    // The reference points into the vector and lasts only until the list next changes, so a device
    // must not keep it.
    device_one_shot(id, *s, s->one_shots.back());
}

bool Mixer::is_playing(SourceId id) const { return playback(id) == Playback::Playing; }
bool Mixer::is_paused(SourceId id) const { return playback(id) == Playback::Paused; }

Playback Mixer::playback(SourceId id) const {
    const Source* s = source_state(id);
    return s ? s->playback : Playback::Stopped;
}

std::string Mixer::clip_name(SourceId id) const {
    const Source* s = source_state(id);
    return s && s->clip ? s->clip->name() : std::string{};
}

ClipPtr Mixer::clip(SourceId id) const {
    const Source* s = source_state(id);
    return s ? s->clip : nullptr;
}

float Mixer::volume(SourceId id) const {
    const Source* s = source_state(id);
    return s ? s->volume : 0.0f;
}

bool Mixer::loop(SourceId id) const {
    const Source* s = source_state(id);
    return s && s->loop;
}

SourceInfo Mixer::info(SourceId id) const {
    const Source* s = source_state(id);
    if (!s) return {};
    return SourceInfo{s->clip ? s->clip->name() : std::string{}, s->volume, s->loop, s->playback, s->position,
                      static_cast<int>(s->one_shots.size())};
}

void Mixer::update(double dt) {
    if (!std::isfinite(dt) || dt < 0.0) dt = 0.0;
    now_ += dt;
    if (!all_paused_) {
        for (auto& [id, s] : sources_) {
            if (s.playback == Playback::Paused) continue;
            for (OneShot& o : s.one_shots) o.position += dt;
            // One-shots never loop, and they are advanced even when the source's own clip is
            // stopped. One of zero length goes at the first update that reaches it, even with dt
            // 0.
            std::erase_if(s.one_shots, [](const OneShot& o) { return o.position >= o.clip->duration(); });
            if (s.playback != Playback::Playing) continue;
            s.position += dt;
            const double length = s.clip->duration();
            if (s.position < length) continue;
            // The length check keeps fmod from dividing by zero; an empty looping clip ends
            // instead. The remainder carries the overshoot: with a length of 2.0, position 1.9
            // plus dt 0.5 gives 2.4 and wraps to 0.4.
            if (s.loop && length > 0.0) {
                s.position = std::fmod(s.position, length);
            } else {
                s.playback = Playback::Stopped;
                s.position = 0.0;
                // Called while sources_ is being iterated, so an override must not destroy this
                // source here.
                device_clip_ended(id, s);
            }
        }
    }
    // Runs even while everything is paused.
    device_update();
}

void Mixer::pause_all() {
    // A flag, not a count: one resume_all() undoes any number of pause_all() calls.
    if (all_paused_) return;
    all_paused_ = true;
    device_pause_all(true);
}

void Mixer::resume_all() {
    if (!all_paused_) return;
    all_paused_ = false;
    device_pause_all(false);
}

void Mixer::set_master_volume(float volume) {
    const float v = sanitize_volume(volume);
    if (v == master_) return;
    master_ = v;
    device_master_volume(v);
}

}  // namespace engine
