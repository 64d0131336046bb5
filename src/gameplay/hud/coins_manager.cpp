/*
 * Plays bursts of coins that fly to the counter. A burst first creates its coins inactive and
 * queues them, then a routine releases them one at a time near the given point, and each flies to
 * the target and is destroyed on arrival. The queue and the random stream are shared by all
 * bursts. The target is measured once, in start(), so a counter that moves later is not followed.
 */
#include "gameplay/hud/coins_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui.h"

namespace game {

using engine::GameObject;
using engine::Vec3;

void Coinsmanager::declare(engine::FieldTable<Coinsmanager>& t) {
    t.field("seed", &Coinsmanager::seed)
        .field("Totalcoinstext", &Coinsmanager::Totalcoinstext)
        .field("animatedcoins", &Coinsmanager::animatedcoins)
        .field("targetpos", &Coinsmanager::targetpos);
}

void Coinsmanager::awake() {
    world().set_instance(this);
    set_seed(static_cast<std::uint32_t>(seed));
}

void Coinsmanager::start() {
    if (GameObject* counter = Totalcoinstext.get()) {
        targetpos = burst_point_of(*counter);
    } else {
        engine::log::warn("{}: Coinsmanager has no Totalcoinstext; coins fly to its targetpos", game_object().path());
    }
}

void Coinsmanager::on_destroy() { world().drop_instance(this); }

void Coinsmanager::set_seed(std::uint32_t s) { rng_.seed(s); }

float Coinsmanager::uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

Vec3 Coinsmanager::burst_point_of(const GameObject& obj) const {
    const GameObject& self = game_object();
    // With either object off a canvas there are no layout rects to compare, so the plain world
    // position serves.
    if (engine::Canvas::of(self) == nullptr || engine::Canvas::of(obj) == nullptr) return obj.position();
    // A coin under this object sits at the top-left of this object's layout frame plus its
    // local offset, so the offset that centres it on obj is obj's centre minus that corner.
    const engine::Rect frame = engine::ui_rect_of(self);
    const engine::Vec2 c = engine::ui_rect_of(obj).center();
    // For example, with the frame's corner at (100, 50) and obj's centre at (400, 80), the result
    // is this object's position plus (300, 30).
    return self.position() + Vec3{c.x - frame.x, c.y - frame.y, 0.0f};
}

void Coinsmanager::coinmove(Vec3 pos) {
    auto* scenes = world().service<engine::SceneManager>();
    if (!animatedcoins || scenes == nullptr) {
        engine::log::warn("{}: Coinsmanager has no coin template; the burst is skipped", game_object().path());
        return;
    }
    // The whole burst is created up front. If instantiate fails midway, the coins already queued
    // are still released.
    for (int i = 0; i < kCoinsPerBurst; ++i) {
        GameObject* coin = scenes->instantiate(*animatedcoins, game_object().position(), 0.0f, &game_object());
        if (coin == nullptr) break;  // instantiate logged why
        coin->set_local_scale({kCoinScale, kCoinScale, kCoinScale});
        coin->set_active(false);
        coinsqueue.push_back(coin->ref());
    }
    start_routine(Release(pos));
}

engine::Routine Coinsmanager::Release(Vec3 pos) {
    for (int i = 0; i < kCoinsPerBurst; ++i) {
        // Routines of overlapping bursts all take from the front, so one may release coins another
        // prepared; they appear at the releasing routine's pos. The queue can run empty when a
        // burst was cut short.
        if (!coinsqueue.empty()) {
            const engine::Ref<GameObject> next = coinsqueue.front();
            coinsqueue.pop_front();
            // The queue holds references, so a coin destroyed while waiting is skipped.
            if (GameObject* coin = next.get()) {
                coin->set_active(true);
                // Each coin draws x, then y, then its flight time; changing this order changes
                // what a given seed produces.
                const float x = uniform(-kScatter, kScatter);
                const float y = uniform(-kScatter, kScatter);
                coin->set_position(pos + Vec3{x, y, 0.0f});
                Fly(*coin);
            }
        }
        // The wait also follows an empty turn, so a routine lasts 30 x 0.05 = 1.5 s in any case.
        co_await engine::seconds(kReleaseInterval);
    }
}

void Coinsmanager::Fly(GameObject& coin) {
    auto* tweens = world().system<engine::TweenSystem>();
    const float duration = uniform(kMinFlight, kMaxFlight);
    if (tweens == nullptr) {
        // Without tweens the coin stays where it was released and goes after the time its flight
        // would have taken, 0.9 to 2.2 s.
        world().destroy(coin, kFlightDelay + duration);
        return;
    }
    engine::World& w = world();
    const engine::Ref<GameObject> ref = coin.ref();
    engine::tween_move(tweens->tweens(), coin, targetpos, duration)
        .delay(kFlightDelay)
        .ease(engine::Ease::InBack)
        .on_complete([&w, ref] {
            // The coin may be gone before the tween completes, so the callback holds a reference
            // and resolves it here.
            if (GameObject* c = ref.get()) w.destroy(*c);
        });
}

}  // namespace game
