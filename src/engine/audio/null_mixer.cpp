/*
 * Logs starts and cuts in two lists instead of playing them; the start count in each cut gives
 * their relative order.
 */
#include "engine/audio/null_mixer.h"

namespace engine {

std::vector<NullMixer::Event> NullMixer::history(SourceId id) const {
    std::vector<Event> out;
    for (const Event& e : history_)
        if (e.source == id) out.push_back(e);
    return out;
}

void NullMixer::device_start(SourceId id, const Source& s) {
    history_.push_back(Event{id, s.clip->name(), now(), false, s.volume});
}

void NullMixer::device_one_shot(SourceId id, const Source&, const OneShot& o) {
    // Not multiplied by the source's volume: a 0.5 shot from a source at 0.5 logs 0.5.
    history_.push_back(Event{id, o.clip->name(), now(), true, o.volume});
}

// After two starts this stores 2, the index in history_ of the next start.
void NullMixer::device_halt_clip(SourceId id) { halts_.push_back(Halt{id, now(), false, history_.size()}); }

void NullMixer::device_halt_all(SourceId id) { halts_.push_back(Halt{id, now(), true, history_.size()}); }

}  // namespace engine
