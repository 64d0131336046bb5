#pragma once
// A mixer without a device: the game runs silently and tests read back what was asked.
#include "engine/audio/audio.h"

#include <string>
#include <vector>

namespace engine {

class NullMixer : public Mixer {
public:
    /// One start of a clip, in the order they happened.
    struct Event {
        SourceId source;
        std::string clip;
        double time = 0.0;      // now() when it started
        bool one_shot = false;  // false: the source's own clip (play())
        float volume = 1.0f;    // the source's volume, or the one-shot's scale
    };

    /// One cut of what a source played (stop(), a new clip, destroying it), in order.
    struct Halt {
        SourceId source;
        double time = 0.0;       // now() when it was cut
        bool one_shots = false;  // its one-shots were cut too, not only its own clip
        std::size_t after = 0;   // how many starts of history() came before it
    };

    const std::vector<Event>& history() const { return history_; }
    /// The history of one source only.
    std::vector<Event> history(SourceId id) const;
    const std::vector<Halt>& halts() const { return halts_; }
    void clear_history() {
        history_.clear();
        halts_.clear();
    }

protected:
    void device_start(SourceId id, const Source& s) override;
    void device_one_shot(SourceId id, const Source& s, const OneShot& o) override;
    void device_halt_clip(SourceId id) override;
    void device_halt_all(SourceId id) override;

private:
    std::vector<Event> history_;
    std::vector<Halt> halts_;
};

}  // namespace engine
