#include "engine/tween/tween.h"

#include "engine/base/log.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>
#include <vector>

namespace engine {
namespace detail {

struct Tween {
    float duration = 0.0f;  // seconds per cycle, >= 0
    float delay = 0.0f;     // seconds still to wait before starting
    Ease ease = Ease::OutExpo;
    EaseParams params;
    int loops = 1;  // cycles to run; < 0 forever
    LoopType loop_type = LoopType::Restart;
    bool unscaled = false;
    const void* target = nullptr;
    int id = 0;
    std::function<void()> begin;       // reads the start value (getter form), may be empty
    std::function<void(float)> apply;  // sets the value at a position: 0 start, 1 end, k end of cycle k
    std::function<void()> on_update;
    std::function<void()> on_complete;
    std::function<bool()> alive;

    float time = 0.0f;       // seconds into the current cycle
    std::int64_t cycle = 0;  // cycles finished
    bool started = false;
    std::uint64_t born = 0;  // manager frame it was created in
};

struct TweenSlot {
    Tween tween;
    std::uint32_t generation = 1;  // bumped on every kill, so old handles stop matching
    bool live = false;
};

// A deque so that slot references stay valid while callbacks create tweens.
struct TweenPool {
    std::deque<TweenSlot> slots;
    std::vector<std::uint32_t> free;   // released slots, ready for reuse
    std::vector<std::uint32_t> dying;  // killed during an update; released once it ends
};

}  // namespace detail

namespace {

using detail::Tween;
using detail::TweenSlot;

float sanitize_dt(float dt) { return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f; }

// Eats the delay; returns the dt left for running, or a negative value while still waiting.
float consume_delay(Tween& t, float dt) {
    if (t.delay <= 0.0f) return dt;
    t.delay -= dt;
    return t.delay <= 0.0f ? -t.delay : -1.0f;
}

// Moves the clock on, across as many cycle ends as dt covers; true once every cycle has run.
bool advance(Tween& t, float dt) {
    if (t.duration <= 0.0f) return true;
    const double total = static_cast<double>(t.time) + dt;  // double: no drift at cycle ends
    const double whole = std::min(std::floor(total / t.duration), 1e12);
    t.time = static_cast<float>(std::max(0.0, total - whole * t.duration));
    t.cycle += static_cast<std::int64_t>(whole);
    return t.loops >= 0 && t.cycle >= t.loops;
}

float position(const Tween& t) {
    const float u = clamp01(t.time / t.duration);
    switch (t.loop_type) {
        case LoopType::Restart: return ease(t.ease, u, t.params);
        case LoopType::Yoyo: return ease(t.ease, t.cycle % 2 == 0 ? u : 1.0f - u, t.params);
        case LoopType::Incremental: return static_cast<float>(t.cycle) + ease(t.ease, u, t.params);
    }
    return 1.0f;
}

// Where the tween rests once done. An endless tween cut short ends its current cycle.
float final_position(const Tween& t) {
    if (t.loop_type == LoopType::Incremental) {
        return static_cast<float>(t.loops < 0 ? t.cycle + 1 : t.loops);
    }
    if (t.loop_type == LoopType::Yoyo && t.loops > 0 && t.loops % 2 == 0) return 0.0f;
    return 1.0f;
}

}  // namespace

// ---- TweenHandle ----

TweenSlot* TweenHandle::slot() const {
    const auto pool = pool_.lock();
    if (!pool || index_ >= pool->slots.size()) return nullptr;
    TweenSlot& s = pool->slots[index_];
    return s.live && s.generation == generation_ ? &s : nullptr;
}

TweenHandle& TweenHandle::delay(float seconds) {
    if (!(seconds >= 0.0f) || !std::isfinite(seconds)) {
        log::warn("tween: bad delay {}, using 0", seconds);
        seconds = 0.0f;
    }
    if (TweenSlot* s = slot(); s && !s->tween.started) s->tween.delay = seconds;
    return *this;
}

TweenHandle& TweenHandle::ease(Ease e, EaseParams params) {
    if (!(params.period > 0.0f) || !(params.overshoot >= 0.0f) || params.flashes < 0) {
        log::warn("tween: bad ease params (overshoot {}, period {}, flashes {}), using defaults", params.overshoot,
                  params.period, params.flashes);
        params = {};
    }
    if (TweenSlot* s = slot()) {
        s->tween.ease = e;
        s->tween.params = params;
    }
    return *this;
}

TweenHandle& TweenHandle::loops(int count, LoopType type) {
    if (count == 0) {
        log::warn("tween: loop count 0, running once");
        count = 1;
    }
    if (TweenSlot* s = slot()) {
        s->tween.loops = count < 0 ? -1 : count;
        s->tween.loop_type = type;
    }
    return *this;
}

TweenHandle& TweenHandle::unscaled(bool on) {
    if (TweenSlot* s = slot()) s->tween.unscaled = on;
    return *this;
}

TweenHandle& TweenHandle::on_update(std::function<void()> fn) {
    if (TweenSlot* s = slot()) s->tween.on_update = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::on_complete(std::function<void()> fn) {
    if (TweenSlot* s = slot()) s->tween.on_complete = std::move(fn);
    return *this;
}

TweenHandle& TweenHandle::target(const void* key) {
    if (TweenSlot* s = slot()) s->tween.target = key;
    return *this;
}

TweenHandle& TweenHandle::alive(std::function<bool()> check) {
    if (TweenSlot* s = slot()) s->tween.alive = std::move(check);
    return *this;
}

TweenHandle& TweenHandle::id(int value) {
    if (TweenSlot* s = slot()) s->tween.id = value;
    return *this;
}

bool TweenHandle::operator==(const TweenHandle& o) const {
    return index_ == o.index_ && generation_ == o.generation_ && !pool_.owner_before(o.pool_) &&
           !o.pool_.owner_before(pool_);
}

// ---- TweenManager ----

TweenManager::TweenManager() : pool_(std::make_shared<detail::TweenPool>()) {}

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::to(float start, float end, float duration, std::function<void(float)> setter) {
    return to<float>(start, end, duration, std::move(setter));
}

TweenHandle TweenManager::add(float duration, std::function<void()> begin, std::function<void(float)> apply) {
    if (!apply) {
        log::warn("tween: no setter (or getter) given, tween not created");
        return {};
    }
    if (!(duration >= 0.0f) || !std::isfinite(duration)) {
        log::warn("tween: bad duration {}, using 0", duration);
        duration = 0.0f;
    }
    auto& pool = *pool_;
    std::uint32_t index = static_cast<std::uint32_t>(pool.slots.size());
    if (pool.free.empty()) {
        pool.slots.emplace_back();
    } else {
        index = pool.free.back();
        pool.free.pop_back();
    }
    TweenSlot& s = pool.slots[index];
    s.live = true;
    s.tween = Tween{};
    s.tween.duration = duration;
    s.tween.begin = std::move(begin);
    s.tween.apply = std::move(apply);
    s.tween.born = frame_;
    ++live_;
    return handle_of(index);
}

TweenHandle TweenManager::handle_of(std::uint32_t index) const {
    TweenHandle h;
    h.pool_ = pool_;
    h.index_ = index;
    h.generation_ = pool_->slots[index].generation;
    return h;
}

TweenSlot* TweenManager::find(const TweenHandle& handle) const {
    if (handle.pool_.owner_before(pool_) || pool_.owner_before(handle.pool_)) return nullptr;
    return handle.slot();
}

bool TweenManager::is_active(const TweenHandle& handle) const { return find(handle) != nullptr; }

void TweenManager::update(float scaled_dt, float unscaled_dt) {
    if (updating_) {
        log::warn("tween: update called from a tween callback, ignored");
        return;
    }
    updating_ = true;
    ++frame_;
    scaled_dt = sanitize_dt(scaled_dt);
    unscaled_dt = sanitize_dt(unscaled_dt);
    const auto n = static_cast<std::uint32_t>(pool_->slots.size());
    for (std::uint32_t i = 0; i < n; ++i) {
        const TweenSlot& s = pool_->slots[i];
        if (!s.live || s.tween.born == frame_) continue;  // dead, or created by a callback of this update
        step(i, s.tween.unscaled ? unscaled_dt : scaled_dt);
    }
    updating_ = false;
    sweep();
}

void TweenManager::step(std::uint32_t index, float dt) {
    TweenSlot& s = pool_->slots[index];
    Tween& t = s.tween;
    const std::uint32_t gen = s.generation;
    const auto killed = [&] { return s.generation != gen; };
    if (t.alive && !t.alive()) {
        if (!killed()) {
            retire(s);
            dispose(index);
        }
        return;
    }
    dt = consume_delay(t, dt);
    if (dt < 0.0f) return;
    if (!t.started) {
        t.started = true;
        if (t.begin) t.begin();
        if (killed()) return;
    }
    if (advance(t, dt)) {
        complete_now(index);
        return;
    }
    t.apply(position(t));
    if (!killed() && t.on_update) t.on_update();
}

// Final value, then on_complete. The tween is retired first, so neither call can reach it again.
void TweenManager::complete_now(std::uint32_t index) {
    TweenSlot& s = pool_->slots[index];
    Tween& t = s.tween;
    retire(s);
    if (!t.started) {
        t.started = true;
        if (t.begin) t.begin();
    }
    t.apply(final_position(t));
    if (t.on_update) t.on_update();
    if (t.on_complete) t.on_complete();
    dispose(index);
}

void TweenManager::retire(TweenSlot& s) {
    s.live = false;
    ++s.generation;
    --live_;
}

// Drops the tween's callbacks. During an update that waits until the end: one of them may be running.
void TweenManager::dispose(std::uint32_t index) {
    if (updating_) {
        pool_->dying.push_back(index);
        return;
    }
    pool_->slots[index].tween = Tween{};
    pool_->free.push_back(index);
}

void TweenManager::sweep() {
    std::vector<std::uint32_t> dying;
    dying.swap(pool_->dying);
    for (const std::uint32_t i : dying) dispose(i);
}

bool TweenManager::kill(const TweenHandle& handle, bool complete) {
    TweenSlot* s = find(handle);
    if (!s) return false;
    if (complete) {
        complete_now(handle.index_);
    } else {
        retire(*s);
        dispose(handle.index_);
    }
    return true;
}

// Collects first: callbacks fired by complete = true may create tweens, which must survive.
template <typename Pred>
int TweenManager::kill_where(Pred pred, bool complete) {
    std::vector<TweenHandle> victims;
    for (std::uint32_t i = 0; i < pool_->slots.size(); ++i) {
        const TweenSlot& s = pool_->slots[i];
        if (s.live && pred(s.tween)) victims.push_back(handle_of(i));
    }
    int killed = 0;
    for (const TweenHandle& h : victims) killed += kill(h, complete) ? 1 : 0;
    return killed;
}

int TweenManager::kill_target(const void* key, bool complete) {
    if (!key) return 0;
    return kill_where([key](const Tween& t) { return t.target == key; }, complete);
}

int TweenManager::kill_id(int id, bool complete) {
    return kill_where([id](const Tween& t) { return t.id == id; }, complete);
}

int TweenManager::kill_all(bool complete) {
    return kill_where([](const Tween&) { return true; }, complete);
}

}  // namespace engine
