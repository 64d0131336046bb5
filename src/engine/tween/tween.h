#pragma once
// Tweens: values driven over time through a setter. Deliberately knows nothing of game objects;
// object-bound helpers (move, scale, fade) are thin layers over TweenManager::to.
//
// Lifecycle: a tween waits out its delay, then starts (a getter-form tween reads its start value
// here), then calls its setter once per update with the eased value. When its last cycle ends it
// calls the setter with exactly the final value, then on_complete, once. Nothing is set before
// the tween starts.
#include "engine/base/math.h"
#include "engine/tween/ease.h"

#include <cmath>
#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

enum class LoopType {
    Restart,      // every cycle runs start -> end again
    Yoyo,         // odd cycles play the tween backwards in time, end -> start
    Incremental,  // every cycle carries on from the last one's end, adding (end - start) again
};

namespace detail {

// Weighted so that p == 0 gives a and p == 1 gives b bit for bit; p > 1 extrapolates (Incremental).
inline float mix(float a, float b, float p) { return a * (1.0f - p) + b * p; }
inline Vec2 mix(Vec2 a, Vec2 b, float p) { return a * (1.0f - p) + b * p; }
inline Vec3 mix(Vec3 a, Vec3 b, float p) { return a * (1.0f - p) + b * p; }
inline Color mix(Color a, Color b, float p) {
    return {mix(a.r, b.r, p), mix(a.g, b.g, p), mix(a.b, b.b, p), mix(a.a, b.a, p)};
}
// Rounded to nearest; done in double so large values stay exact.
inline int mix(int a, int b, float p) {
    return static_cast<int>(std::lround(a + (static_cast<double>(b) - a) * static_cast<double>(p)));
}

struct TweenPool;
struct TweenSlot;

}  // namespace detail

/// A value type a tween can drive: float, int, Vec2, Vec3, Color.
template <typename T>
concept Tweenable = requires(T a, float p) {
    { detail::mix(a, a, p) } -> std::same_as<T>;
};

/// Refers to one tween. Copyable; once the tween ends (or its manager is destroyed) the handle
/// simply stops matching anything: settings become no-ops and is_active() is false.
/// Settings are meant to be chained right after creation: mgr.to(...).delay(0.5f).ease(Ease::OutBack);
class TweenHandle {
public:
    TweenHandle() = default;

    /// Seconds to wait before starting. Only meaningful before the tween has started.
    TweenHandle& delay(float seconds);
    TweenHandle& ease(Ease e, EaseParams params = {});
    /// count cycles (-1: forever). Incremental adds (end - start) every cycle.
    TweenHandle& loops(int count, LoopType type = LoopType::Restart);
    /// Run on the unscaled clock, so the tween keeps going while the game's time scale is 0.
    TweenHandle& unscaled(bool on = true);
    /// Called after every setter call, the final one included.
    TweenHandle& on_update(std::function<void()> fn);
    /// Called once after the final setter call. The tween is no longer active inside it.
    TweenHandle& on_complete(std::function<void()> fn);
    /// Key for TweenManager::kill_target, usually the address of the animated object.
    TweenHandle& target(const void* key);
    /// Checked before every step; once it returns false the tween dies with no further calls.
    TweenHandle& alive(std::function<bool()> check);
    /// Free-form tag for TweenManager::kill_id.
    TweenHandle& id(int value);

    bool operator==(const TweenHandle& o) const;

private:
    friend class TweenManager;
    detail::TweenSlot* slot() const;

    std::weak_ptr<detail::TweenPool> pool_;
    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;
};

/// Owns and runs tweens. Safe to add or kill tweens from any tween callback: a tween killed in a
/// callback gets no further calls, a tween created in one starts on the next update.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();  // drops every tween without calling anything
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    /// Advances every tween by the dt of its clock (seconds; negative or non-finite counts as 0).
    void update(float scaled_dt, float unscaled_dt);

    /// Tweens start -> end over duration seconds. Duration 0 jumps to the final value on the first
    /// update after the delay, looping or not.
    TweenHandle to(float start, float end, float duration, std::function<void(float)> setter);
    template <Tweenable T>
    TweenHandle to(T start, T end, float duration, std::type_identity_t<std::function<void(T)>> setter);
    /// As above, but the start value is read from getter when the tween starts (after its delay).
    template <Tweenable T>
    TweenHandle to(std::type_identity_t<std::function<T()>> getter, T end, float duration,
                   std::type_identity_t<std::function<void(T)>> setter);

    /// Ends a tween; complete = true first jumps to its final value and fires on_complete.
    /// Returns false if the handle matched no active tween.
    bool kill(const TweenHandle& handle, bool complete = false);
    /// Kill every tween with that target key (a null key matches nothing) / that id / every tween.
    /// Each returns how many were killed.
    int kill_target(const void* key, bool complete = false);
    int kill_id(int id, bool complete = false);
    int kill_all(bool complete = false);

    bool is_active(const TweenHandle& handle) const;
    /// Active tweens, delayed ones included.
    int count() const { return live_; }

private:
    TweenHandle add(float duration, std::function<void()> begin, std::function<void(float)> apply);
    detail::TweenSlot* find(const TweenHandle& handle) const;
    TweenHandle handle_of(std::uint32_t index) const;
    template <typename Pred>
    int kill_where(Pred pred, bool complete);
    void step(std::uint32_t index, float dt);
    void complete_now(std::uint32_t index);
    void retire(detail::TweenSlot& s);
    void dispose(std::uint32_t index);
    void sweep();

    std::shared_ptr<detail::TweenPool> pool_;
    std::uint64_t frame_ = 0;  // update counter; tweens born during update N first run in N + 1
    int live_ = 0;
    bool updating_ = false;
};

template <Tweenable T>
TweenHandle TweenManager::to(T start, T end, float duration, std::type_identity_t<std::function<void(T)>> setter) {
    if (!setter) return add(duration, {}, {});  // add refuses and logs
    return add(duration, {}, [start, end, set = std::move(setter)](float p) { set(detail::mix(start, end, p)); });
}

template <Tweenable T>
TweenHandle TweenManager::to(std::type_identity_t<std::function<T()>> getter, T end, float duration,
                             std::type_identity_t<std::function<void(T)>> setter) {
    if (!getter || !setter) return add(duration, {}, {});
    auto start = std::make_shared<T>();
    auto begin = [start, get = std::move(getter)] { *start = get(); };
    auto apply = [start, end, set = std::move(setter)](float p) { set(detail::mix(*start, end, p)); };
    return add(duration, std::move(begin), std::move(apply));
}

}  // namespace engine
