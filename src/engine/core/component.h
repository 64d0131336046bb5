#pragma once
// Base of every behaviour bound to an object. The engine calls the hooks in this order over
// a component's life: awake -> on_enable -> start (before its first frame) -> fixed_update
// (each physics step) / update (each frame) / late_update -> on_disable -> on_destroy.
// A disabled component gets no frame or step calls; its operations may still be called.
#include "engine/core/collision.h"
#include "engine/core/ref.h"

#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

namespace engine {

class GameObject;
class World;
class Clock;
class Routine;

/// The hooks the world calls on every frame or physics step, as bits (and the physics'
/// stay hook, which it calls every step for every touching pair).
enum FrameHook : unsigned {
    kFixedUpdateHook = 1u,
    kUpdateHook = 2u,
    kLateUpdateHook = 4u,
    kCollisionStayHook = 8u,
    kAllFrameHooks = 15u,
};

class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& game_object() const { return *owner_; }
    World& world() const;
    const Clock& clock() const;
    bool enabled() const { return enabled_; }
    /// Enables or disables; on_enable/on_disable run when the effective state changes.
    void set_enabled(bool enabled);
    /// Enabled and its object active in the hierarchy.
    bool is_active_and_enabled() const;
    bool destroyed() const { return !token_->alive; }
    template <typename T = Component>
    Ref<T> ref() {
        return Ref<T>(static_cast<T*>(this), token_);
    }
    /// Name under which the component type is registered (for logs and reports).
    virtual const char* type_name() const { return "Component"; }
    /// The frame hooks (FrameHook bits) this component's type overrides: the world skips
    /// the others, which do nothing. ENGINE_COMPONENT works it out from the type; without
    /// it every hook counts as overridden. Read once, when the component is added.
    virtual unsigned frame_hooks() const { return kAllFrameHooks; }
    /// Bits a subsystem's base classes set to tell their kinds apart without a cast (the UI
    /// walk visits every element several times a frame). Their meaning belongs to the
    /// subsystem that sets them.
    unsigned roles() const { return roles_; }

    // --- lifecycle hooks -------------------------------------------------------------
    virtual void awake() {}
    virtual void on_enable() {}
    virtual void start() {}
    virtual void update() {}
    virtual void fixed_update() {}
    virtual void late_update() {}
    virtual void on_disable() {}
    virtual void on_destroy() {}
    virtual void on_collision_enter(const Collision&) {}
    virtual void on_collision_stay(const Collision&) {}
    virtual void on_collision_exit(const Collision&) {}
    virtual void on_trigger_enter(GameObject& /*other*/) {}
    virtual void on_trigger_exit(GameObject& /*other*/) {}
    virtual void on_application_pause(bool /*paused*/) {}
    virtual void on_application_quit() {}

    // --- timed calls -----------------------------------------------------------------
    /// Calls fn once after delay seconds of scaled time. Fire-and-forget: a later schedule
    /// does not cancel an earlier one; the call is dropped if this component is destroyed.
    void invoke(float delay, std::function<void()> fn);
    template <typename Self>
    void invoke(float delay, void (Self::*member)()) {
        Self* self = static_cast<Self*>(this);
        invoke(delay, [self, member] { (self->*member)(); });
    }
    /// Calls fn after first seconds, then every `every` seconds, until destroyed.
    void invoke_repeating(float first, float every, std::function<void()> fn);
    template <typename Self>
    void invoke_repeating(float first, float every, void (Self::*member)()) {
        Self* self = static_cast<Self*>(this);
        invoke_repeating(first, every, [self, member] { (self->*member)(); });
    }
    /// Starts a coroutine owned by this component; it stops when the object is destroyed
    /// or deactivated. Returns an id usable with stop_routine.
    std::uint64_t start_routine(Routine routine);
    void stop_routine(std::uint64_t id);
    void stop_all_routines();

protected:
    void add_role(unsigned bits) { roles_ |= bits; }

private:
    friend class GameObject;
    friend class World;
    GameObject* owner_ = nullptr;
    unsigned roles_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enable_called_ = false;  // on_enable delivered and not yet matched by on_disable
    std::shared_ptr<LifeToken> token_ = std::make_shared<LifeToken>();
};

namespace detail {

// True when T has no hook of its own under that name: &T::hook is still Component's. A hook
// that cannot be named from here (private, overloaded) counts as overridden.
template <typename T>
constexpr bool inherits_fixed_update = requires {
    { &T::fixed_update } -> std::same_as<void (Component::*)()>;
};
template <typename T>
constexpr bool inherits_update = requires {
    { &T::update } -> std::same_as<void (Component::*)()>;
};
template <typename T>
constexpr bool inherits_late_update = requires {
    { &T::late_update } -> std::same_as<void (Component::*)()>;
};

template <typename T>
constexpr bool inherits_on_collision_stay = requires {
    { &T::on_collision_stay } -> std::same_as<void (Component::*)(const Collision&)>;
};

template <typename T>
unsigned frame_hooks_of(const T& self) {
    // A subclass without its own declaration may override more than T: call everything.
    if (typeid(self) != typeid(T)) return kAllFrameHooks;
    unsigned hooks = 0;
    if (!inherits_fixed_update<T>) hooks |= kFixedUpdateHook;
    if (!inherits_update<T>) hooks |= kUpdateHook;
    if (!inherits_late_update<T>) hooks |= kLateUpdateHook;
    if (!inherits_on_collision_stay<T>) hooks |= kCollisionStayHook;
    return hooks;
}

}  // namespace detail

/// Declares the registered type name of a component class (and which frame hooks it has).
#define ENGINE_COMPONENT(Name) \
    static constexpr const char* kTypeName = #Name; \
    const char* type_name() const override { return kTypeName; } \
    unsigned frame_hooks() const override { return ::engine::detail::frame_hooks_of(*this); }

}  // namespace engine
