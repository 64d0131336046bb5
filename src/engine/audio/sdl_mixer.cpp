#include "engine/audio/sdl_mixer.h"

#include "engine/base/log.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <thread>

namespace engine {
namespace {

// SDL_mixer is one global device; a second mixer would fight the first over its channels.
std::atomic<bool> g_device_taken{false};

constexpr int kReleaseEvery = 120;  // updates between sweeps of unused chunks (~2 s at 60 fps)

int to_mix_volume(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

}  // namespace

SdlMixer::SdlMixer() : SdlMixer(Settings{}) {}

SdlMixer::SdlMixer(Settings settings) : settings_(settings) {
    settings_.buffer_frames = std::clamp(settings_.buffer_frames, 256, 8192);
    settings_.max_one_shot_lanes = std::clamp(settings_.max_one_shot_lanes, 1, 256);
    if (g_device_taken.exchange(true)) {
        log::warn("audio: a sound device is already open by another mixer; this one runs silent");
        return;
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log::warn("audio: no sound device ({}); running silent", SDL_GetError());
        g_device_taken = false;
        return;
    }
    // No allowed changes: SDL converts to the real device, so chunks can stay in one format.
    if (Mix_OpenAudioDevice(AudioClip::kSampleRate, AUDIO_S16SYS, 2, settings_.buffer_frames, nullptr, 0) != 0) {
        log::warn("audio: no sound device ({}); running silent", Mix_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        g_device_taken = false;
        return;
    }
    Mix_AllocateChannels(0);
    open_ = true;
    const char* driver = SDL_GetCurrentAudioDriver();
    log::info("audio: device open ({}, {} Hz stereo)", driver ? driver : "?", AudioClip::kSampleRate);
}

SdlMixer::~SdlMixer() {
    if (work_) {
        // The worker finishes the clip in hand by itself; nobody waits for it.
        std::lock_guard lock(work_->mutex);
        work_->stop = true;
        work_->queue.clear();
        work_->wake.notify_all();
    }
    if (!open_) return;
    Mix_HaltChannel(-1);
    for (auto& [key, c] : chunks_) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    g_device_taken = false;
}

Mix_Chunk* SdlMixer::chunk_for(const ClipPtr& clip) {
    if (!open_ || !clip || clip->empty()) return nullptr;
    auto it = chunks_.find(clip.get());
    if (it != chunks_.end()) return it->second.chunk;
    if (!clip->ready()) {
        request(clip);  // off this thread; device_update() starts what waits for it
        return nullptr;
    }

    Chunk c;
    c.clip = clip;
    c.samples = clip->samples();
    const std::int16_t* data = nullptr;
    const auto* s16 = std::get_if<std::vector<std::int16_t>>(c.samples.get());
    if (s16 != nullptr && clip->channels() == 2) {
        data = s16->data();  // already the device format: no copy
    } else {
        c.pcm = clip->to_int16(2);
        data = c.pcm.data();
    }
    const std::size_t bytes = clip->frames() * 2 * sizeof(std::int16_t);
    if (bytes > std::numeric_limits<Uint32>::max()) {
        log::warn("audio: clip '{}' is too long for the device; not played", clip->name());
        return nullptr;
    }
    // SDL only reads through this pointer; the mixer API just is not const-correct.
    auto* mem = reinterpret_cast<Uint8*>(const_cast<std::int16_t*>(data));
    c.chunk = Mix_QuickLoad_RAW(mem, static_cast<Uint32>(bytes));
    if (!c.chunk) {
        log::warn("audio: cannot make a chunk of '{}' ({})", clip->name(), Mix_GetError());
        return nullptr;
    }
    // The map node keeps c.pcm's buffer where it is: moving a vector does not move its storage.
    return chunks_.emplace(clip.get(), std::move(c)).first->second.chunk;
}

void SdlMixer::request(const ClipPtr& clip) {
    if (!work_) {
        work_ = std::make_shared<Work>();
        std::thread([work = work_] {
            std::unique_lock lock(work->mutex);
            for (;;) {
                work->wake.wait(lock, [&] { return work->stop || !work->queue.empty(); });
                if (work->stop) return;
                work->busy = std::move(work->queue.front());
                work->queue.pop_front();
                const ClipPtr clip = work->busy;
                lock.unlock();
                clip->samples();  // makes them; the clip hands them over under its own lock
                lock.lock();
                work->busy.reset();
            }
        }).detach();
    }
    if (std::find(requested_.begin(), requested_.end(), clip) == requested_.end()) requested_.push_back(clip);
    std::lock_guard lock(work_->mutex);
    if (work_->busy == clip || std::find(work_->queue.begin(), work_->queue.end(), clip) != work_->queue.end()) return;
    work_->queue.push_back(clip);
    work_->wake.notify_one();
}

void SdlMixer::prune_requests() {
    if (!work_) return;
    std::lock_guard lock(work_->mutex);
    std::erase_if(work_->queue, [this](const ClipPtr& clip) {
        for (const auto& [id, l] : mains_) {
            const Source* s = source_state(id);
            if (l.waiting && s != nullptr && s->clip == clip) return false;
        }
        return true;
    });
}

int SdlMixer::new_channel() {
    if (!free_channels_.empty()) {
        const int ch = free_channels_.back();
        free_channels_.pop_back();
        return ch;
    }
    Mix_AllocateChannels(allocated_channels_ + 1);
    return allocated_channels_++;
}

SdlMixer::MainLane* SdlMixer::lane(SourceId id) {
    auto it = mains_.find(id);
    return it == mains_.end() ? nullptr : &it->second;
}

void SdlMixer::device_start(SourceId id, const Source& s) {
    if (!open_) return;
    MainLane& l = mains_[id];
    if (l.channel < 0) l.channel = new_channel();
    Mix_HaltChannel(l.channel);
    l.device_loops = false;
    l.reloop = false;
    l.waiting = false;
    if (!start_lane(l, s)) l.waiting = s.clip && !s.clip->empty() && !s.clip->ready();
}

bool SdlMixer::start_lane(MainLane& l, const Source& s) {
    Mix_Chunk* chunk = chunk_for(s.clip);
    if (!chunk) return false;
    Mix_Volume(l.channel, to_mix_volume(s.volume));
    if (Mix_PlayChannel(l.channel, chunk, s.loop ? -1 : 0) < 0) {
        log::warn("audio: cannot play '{}' ({})", s.clip->name(), Mix_GetError());
        return true;  // not worth waiting for
    }
    l.device_loops = s.loop;
    if (all_paused() || s.playback == Playback::Paused) Mix_Pause(l.channel);
    return true;
}

void SdlMixer::device_halt_clip(SourceId id) {
    if (MainLane* l = lane(id); l && l->channel >= 0) {
        Mix_HaltChannel(l->channel);
        l->device_loops = false;
        l->reloop = false;
        l->waiting = false;
    }
}

void SdlMixer::device_clip_ended(SourceId id, const Source&) {
    // A channel started looping never ends by itself; one started once already has (or
    // will within a device buffer), and cutting it here could clip its tail.
    if (MainLane* l = lane(id); l && (l->device_loops || l->waiting)) device_halt_clip(id);
    if (MainLane* l = lane(id)) l->reloop = false;
}

void SdlMixer::device_halt_all(SourceId id) {
    device_halt_clip(id);
    for (ShotLane& s : shots_) {
        if (s.owner != id) continue;
        Mix_HaltChannel(s.channel);
        s.owner = {};
    }
}

void SdlMixer::device_one_shot(SourceId id, const Source& s, const OneShot& o) {
    if (!open_) return;
    Mix_Chunk* chunk = chunk_for(o.clip);
    if (!chunk) return;
    ShotLane* pick = nullptr;
    for (ShotLane& l : shots_) {
        if (Mix_Playing(l.channel) == 0) {
            pick = &l;
            break;
        }
    }
    if (!pick && static_cast<int>(shots_.size()) < settings_.max_one_shot_lanes) {
        shots_.push_back(ShotLane{new_channel(), {}, 1.0f, 0});
        pick = &shots_.back();
    }
    if (!pick) {
        pick = &*std::min_element(shots_.begin(), shots_.end(),
                                  [](const ShotLane& a, const ShotLane& b) { return a.serial < b.serial; });
        Mix_HaltChannel(pick->channel);
    }
    pick->owner = id;
    pick->scale = o.volume;
    pick->serial = next_serial_++;
    Mix_Volume(pick->channel, to_mix_volume(s.volume * o.volume));
    if (Mix_PlayChannel(pick->channel, chunk, 0) < 0) {
        log::warn("audio: cannot play '{}' ({})", o.clip->name(), Mix_GetError());
        pick->owner = {};
        return;
    }
    if (all_paused() || s.playback == Playback::Paused) Mix_Pause(pick->channel);
}

void SdlMixer::device_set_paused(SourceId id, const Source&, bool paused) {
    if (!paused && all_paused()) return;  // resume_all() will let it go
    auto apply = [paused](int ch) { paused ? Mix_Pause(ch) : Mix_Resume(ch); };
    if (MainLane* l = lane(id); l && l->channel >= 0) apply(l->channel);
    for (const ShotLane& s : shots_)
        if (s.owner == id) apply(s.channel);
}

void SdlMixer::device_volume(SourceId id, const Source& s) {
    if (MainLane* l = lane(id); l && l->channel >= 0) Mix_Volume(l->channel, to_mix_volume(s.volume));
    for (const ShotLane& sh : shots_)
        if (sh.owner == id) Mix_Volume(sh.channel, to_mix_volume(s.volume * sh.scale));
}

void SdlMixer::device_loop(SourceId id, const Source& s) {
    MainLane* l = lane(id);
    if (!l || l->channel < 0) return;
    // Turned off: the clock ends the pass (device_clip_ended). Turned on: the channel
    // plays its pass out, then device_update() restarts it looping.
    // A lane still waiting for its clip starts with the loop flag of that moment.
    l->reloop = s.loop && !l->device_loops && !l->waiting && s.playback != Playback::Stopped;
}

void SdlMixer::device_destroy(SourceId id) {
    auto it = mains_.find(id);
    if (it == mains_.end()) return;
    if (it->second.channel >= 0) free_channels_.push_back(it->second.channel);
    mains_.erase(it);
}

void SdlMixer::device_pause_all(bool paused) {
    if (!open_) return;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    for (const auto& [id, l] : mains_) {
        const Source* s = source_state(id);
        if (l.channel >= 0 && s && s->playback == Playback::Playing) Mix_Resume(l.channel);
    }
    for (const ShotLane& sh : shots_) {
        const Source* s = source_state(sh.owner);
        if (s && s->playback != Playback::Paused) Mix_Resume(sh.channel);
    }
}

void SdlMixer::device_master_volume(float volume) {
    if (open_) Mix_MasterVolume(to_mix_volume(volume));
}

void SdlMixer::device_update() {
    if (!open_) return;
    for (auto& [id, l] : mains_) {
        if (!l.waiting) continue;
        const Source* s = source_state(id);
        if (!s || s->playback == Playback::Stopped || !s->clip) {
            l.waiting = false;
            continue;
        }
        // The track starts from its top when it arrives, a moment after the clock started it.
        if (s->clip->ready()) l.waiting = !start_lane(l, *s);
    }
    prune_requests();
    for (auto& [id, l] : mains_) {
        if (!l.reloop) continue;
        const Source* s = source_state(id);
        if (!s || s->playback == Playback::Stopped || !s->loop) {
            l.reloop = false;
            continue;
        }
        if (Mix_Playing(l.channel) != 0) continue;
        l.reloop = false;
        Mix_Chunk* chunk = chunk_for(s->clip);
        if (chunk && Mix_PlayChannel(l.channel, chunk, -1) >= 0) {
            l.device_loops = true;
            if (all_paused() || s->playback == Playback::Paused) Mix_Pause(l.channel);
        }
    }
    if (++updates_since_release_ >= kReleaseEvery) {
        updates_since_release_ = 0;
        release_unused_chunks();
    }
}

bool SdlMixer::in_use(const AudioClip* clip) const {
    for (const auto& [id, s] : sources()) {
        if (s.clip.get() == clip) return true;
        for (const OneShot& o : s.one_shots)
            if (o.clip.get() == clip) return true;
    }
    return false;
}

void SdlMixer::release_unused_chunks() {
    std::vector<Mix_Chunk*> sounding;
    for (int ch = 0; ch < allocated_channels_; ++ch)
        if (Mix_Playing(ch) != 0) sounding.push_back(Mix_GetChunk(ch));
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        const AudioClip& clip = *it->second.clip;
        // Short effects stay while anyone holds them; a deferred track is let go as soon as no
        // source has it, since it can be made again.
        const bool held = clip.is_deferred() ? in_use(&clip) : it->second.clip.use_count() > 1;
        const bool playing = std::find(sounding.begin(), sounding.end(), it->second.chunk) != sounding.end();
        if (held || playing) {
            ++it;
            continue;
        }
        Mix_FreeChunk(it->second.chunk);
        if (clip.is_deferred()) clip.release();
        it = chunks_.erase(it);
    }
    // A track made after the player moved on never reached a chunk: let it go as well.
    std::erase_if(requested_, [this](const ClipPtr& clip) {
        if (chunks_.count(clip.get()) != 0 || in_use(clip.get())) return false;
        if (work_) {
            std::lock_guard lock(work_->mutex);
            if (work_->busy == clip || std::find(work_->queue.begin(), work_->queue.end(), clip) != work_->queue.end()) {
                return false;
            }
        }
        clip->release();
        return true;
    });
}

}  // namespace engine
