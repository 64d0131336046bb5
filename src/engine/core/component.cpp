#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

World& Component::world() const { return owner_->world(); }

const Clock& Component::clock() const { return owner_->world().clock(); }

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_ != nullptr) world().on_enabled_changed(*this);
}

bool Component::is_active_and_enabled() const {
    return enabled_ && !destroyed() && owner_ != nullptr && owner_->active_in_hierarchy();
}

void Component::invoke(float delay, std::function<void()> fn) {
    world().scheduler().invoke(token_, delay, std::move(fn));
}

void Component::invoke_repeating(float first, float every, std::function<void()> fn) {
    world().scheduler().invoke_repeating(token_, first, every, std::move(fn));
}

std::uint64_t Component::start_routine(Routine routine) {
    return world().scheduler().start(token_, this, std::move(routine));
}

void Component::stop_routine(std::uint64_t id) { world().scheduler().stop(id); }

void Component::stop_all_routines() { world().scheduler().stop_all(this); }

}  // namespace engine
