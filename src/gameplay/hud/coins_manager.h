#pragma once
// The gift-box coin burst: 30 coins stream from a point into the total-coins counter, one
// every 0.05 s, each backing off a little before it shoots in. Coins wait in a queue shared
// by every burst, so a burst started while another runs just lines its coins up behind.
//
// Positions are the manager's world positions. On a canvas the coins are UI images under
// the manager, so burst_point_of() turns an element's rect centre into the world position
// that puts a coin on it (the canvas and the manager are taken as unscaled).
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"
#include "engine/time/routine.h"

#include <cstdint>
#include <deque>
#include <random>

namespace game {

class Coinsmanager : public engine::Component {
public:
    ENGINE_COMPONENT(Coinsmanager)

    // --- tuned in the scene ------------------------------------------------------------
    int seed = 1;  ///< random stream of the coins' scatter and flight times, default 1

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::GameObject> Totalcoinstext;  ///< the counter the coins fly to
    engine::Res<engine::Prefab> animatedcoins;       ///< one flying coin

    // --- state -----------------------------------------------------------------------------
    std::deque<engine::Ref<engine::GameObject>> coinsqueue;  ///< prepared coins, first in first out
    engine::Vec3 targetpos;  ///< where the coins land: Totalcoinstext's point, taken at start

    static constexpr int kCoinsPerBurst = 30;
    static constexpr float kCoinScale = 0.4f;
    static constexpr float kScatter = 10.0f;         ///< start offset range on x and y, +-
    static constexpr float kMinFlight = 0.5f;        ///< seconds
    static constexpr float kMaxFlight = 1.8f;        ///< seconds
    static constexpr float kFlightDelay = 0.4f;      ///< seconds before a released coin moves
    static constexpr float kReleaseInterval = 0.05f; ///< seconds between two coins

    /// The burst manager of the running scene (set when it is created).
    static Coinsmanager* inst(const engine::World& world) { return world.instance<Coinsmanager>(); }

    static void declare(engine::FieldTable<Coinsmanager>& t);
    void awake() override;
    void start() override;
    void on_destroy() override;

    /// Plays one burst from pos (a world position, see burst_point_of).
    void coinmove(engine::Vec3 pos);
    /// The world position that puts a coin on obj: for a UI element the centre of its rect,
    /// otherwise obj's world position.
    engine::Vec3 burst_point_of(const engine::GameObject& obj) const;
    /// Restarts the random stream (tests, replays).
    void set_seed(std::uint32_t s);

private:
    engine::Routine Release(engine::Vec3 pos);
    void Fly(engine::GameObject& coin);
    float uniform(float lo, float hi);

    std::mt19937 rng_;
};

}  // namespace game
