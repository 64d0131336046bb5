/*
 * Connects a component to the world its object lives in. Timed calls and coroutines go to the
 * world's scheduler, and changes of the enabled flag are reported to the world. The compile-time
 * checks at the top pin down how the header detects overridden frame hooks.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace engine {

namespace {
// Which frame hooks a type counts as having: its own, inherited ones, and ones that cannot
// be named from outside (a private override still runs).
struct NoHooks : Component {
    ENGINE_COMPONENT(NoHooks)
};
struct Steps : Component {
    ENGINE_COMPONENT(Steps)
    void fixed_update() override {}
};
struct StepsToo : Steps {
    ENGINE_COMPONENT(StepsToo)
};
class Hidden : public Component {
public:
    ENGINE_COMPONENT(Hidden)

private:
    void late_update() override {}
};
static_assert(detail::inherits_fixed_update<NoHooks> && detail::inherits_update<NoHooks> &&
              detail::inherits_late_update<NoHooks>);
static_assert(!detail::inherits_fixed_update<Steps> && detail::inherits_update<Steps>);
// &StepsToo::fixed_update has the type void (Steps::*)(), not Component's, so an override one
// level up still counts.
static_assert(!detail::inherits_fixed_update<StepsToo> && detail::inherits_late_update<StepsToo>);
// Naming the private member fails inside the requires expression, which yields false, and the hook
// is treated as overridden.
static_assert(!detail::inherits_late_update<Hidden> && detail::inherits_update<Hidden>);
}  // namespace

// Needs an owner, which is set when the component is added to an object, so a component's
// constructor must not use this or the timed calls.
World& Component::world() const { return owner_->world(); }

const Clock& Component::clock() const { return owner_->world().clock(); }

// The flag changes before the world hears of it; without an owner only the flag is stored.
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
    // The token carries this component's life state, and the pointer is the key stop_all_routines
    // passes later.
    return world().scheduler().start(token_, this, std::move(routine));
}

void Component::stop_routine(std::uint64_t id) { world().scheduler().stop(id); }

void Component::stop_all_routines() { world().scheduler().stop_all(this); }

}  // namespace engine
