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

    const std::vector<Event>& history() const { return history_; }
    /// The history of one source only.
    std::vector<Event> history(SourceId id) const;
    void clear_history() { history_.clear(); }

protected:
    void device_start(SourceId id, const Source& s) override;
    void device_one_shot(SourceId id, const Source& s, const OneShot& o) override;

private:
    std::vector<Event> history_;
};

}  // namespace engine
