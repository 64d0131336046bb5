#pragma once
// The mixer on a real sound device (SDL2_mixer). Each source owns one device channel for
// its own clip; one-shots share a pool of channels. When no device can be opened it logs
// one line and behaves exactly like the NullMixer, so the game goes on silently.
// A deferred clip (a music track) is made on the mixer's worker thread when a source starts
// it and sounds once it is ready; once no source holds it any more its samples are dropped
// again. The worker makes one clip at a time, and a clip nobody waits for any more leaves
// its queue, so a player clicking through menus does not pile up tracks being made.
#include "engine/audio/audio.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct Mix_Chunk;

namespace engine {

class SdlMixer : public Mixer {
public:
    struct Settings {
        int buffer_frames = 1024;    // device buffer, frames; 512..4096 (latency vs. dropouts)
        int max_one_shot_lanes = 24;  // channels shared by all one-shots; the oldest is cut beyond this
    };

    SdlMixer();
    explicit SdlMixer(Settings settings);
    ~SdlMixer() override;

    bool has_device() const override { return open_; }
    /// Device copies of clips currently held (released once no source uses the clip).
    std::size_t cached_chunks() const { return chunks_.size(); }

protected:
    void device_start(SourceId id, const Source& s) override;
    void device_halt_clip(SourceId id) override;
    void device_clip_ended(SourceId id, const Source& s) override;
    void device_halt_all(SourceId id) override;
    void device_one_shot(SourceId id, const Source& s, const OneShot& o) override;
    void device_set_paused(SourceId id, const Source& s, bool paused) override;
    void device_volume(SourceId id, const Source& s) override;
    void device_loop(SourceId id, const Source& s) override;
    void device_destroy(SourceId id) override;
    void device_pause_all(bool paused) override;
    void device_master_volume(float volume) override;
    void device_update() override;

private:
    struct Chunk {
        ClipPtr clip;
        std::shared_ptr<const AudioClip::SampleData> samples;  // what the chunk points into
        std::vector<std::int16_t> pcm;   // device-format copy; empty when the clip is already in it
        Mix_Chunk* chunk = nullptr;
    };
    struct MainLane {
        int channel = -1;
        bool device_loops = false;  // the channel was started looping
        bool reloop = false;        // loop turned on mid-pass: restart looping when the pass ends
        bool waiting = false;       // started while its clip was being made: sounds when ready
    };
    struct ShotLane {
        int channel = -1;
        SourceId owner;
        float scale = 1.0f;
        std::uint64_t serial = 0;  // start order, to cut the oldest when all lanes are busy
    };

    /// nullptr while a deferred clip is still being made (it is asked for then).
    Mix_Chunk* chunk_for(const ClipPtr& clip);
    /// Starts the lane's channel on the source's clip; false when the clip is not ready.
    bool start_lane(MainLane& lane, const Source& s);
    bool in_use(const AudioClip* clip) const;
    int new_channel();
    MainLane* lane(SourceId id);
    void release_unused_chunks();

    /// Queues a deferred clip for the worker (once).
    void request(const ClipPtr& clip);
    /// Drops queued clips no lane waits for.
    void prune_requests();

    // Shared with the worker thread, which may finish its clip after the mixer is gone.
    struct Work {
        std::mutex mutex;
        std::condition_variable wake;
        std::deque<ClipPtr> queue;
        ClipPtr busy;  // being made now
        bool stop = false;
    };

    Settings settings_;
    std::shared_ptr<Work> work_;
    std::vector<ClipPtr> requested_;  // deferred clips handed to the worker, until let go
    bool open_ = false;
    std::map<const AudioClip*, Chunk> chunks_;
    std::map<SourceId, MainLane> mains_;
    std::vector<ShotLane> shots_;
    std::vector<int> free_channels_;
    int allocated_channels_ = 0;
    std::uint64_t next_serial_ = 1;
    int updates_since_release_ = 0;
};

}  // namespace engine
