/*
 * When the end screen opens, on_enable() reads the cat's distance and coins, settles them with the
 * preference store and fills the texts. The distance goes through record_distance(), which asks
 * best_distance() for the older best and writes only a better one. Coins are added to the stored
 * total separately, at most once per component. A missing cat counts as 0 m and 0 coins.
 */
#include "level_objects/endless/endless_result.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "gameplay/gameplay.h"
#include "persistence/persistence.h"

#include <algorithm>
#include <limits>

namespace game {

std::int32_t best_distance(engine::PreferenceStore& store) {
    if (!store.has(keys::EndlessBest)) return 0;
    // Two defaults tell a stored 0 from a value of another type.
    const std::int32_t v = store.get_int(keys::EndlessBest, 0);
    // A value of another type gives back each default, 0 and then 1, while a stored 0 gives 0 both
    // times.
    if (v == 0 && store.get_int(keys::EndlessBest, 1) != 0) {
        if (store.first_notice(keys::EndlessBest)) {
            engine::log::warn("'{}' is not stored as a whole number of metres; the best distance counts from 0",
                              keys::EndlessBest);
        }
        return 0;
    }
    if (v < 0) {
        if (store.first_notice(keys::EndlessBest)) {
            engine::log::warn("'{}' held {}, which is no distance; the best distance counts from 0", keys::EndlessBest, v);
        }
        return 0;
    }
    return v;
}

DistanceRecord record_distance(engine::PreferenceStore& store, std::int32_t metres) {
    DistanceRecord r;
    r.best = best_distance(store);
    // Strictly greater: with a best of 120, a run of 120 returns {120, false} and writes nothing,
    // while 121 returns {121, true}.
    if (metres > r.best) {
        // A failed write keeps the older best on disk; the screen still shows this run.
        if (!store.set_int(keys::EndlessBest, metres)) {
            engine::log::warn("the new best distance {} m could not be stored", metres);
        }
        r.best = metres;
        r.beaten = true;
    }
    return r;
}

void EndlessResult::declare(engine::FieldTable<EndlessResult>& t) {
    t.field("DistanceText", &EndlessResult::DistanceText)
        .field("BestText", &EndlessResult::BestText)
        .field("NewBest", &EndlessResult::NewBest)
        .field("CoinsText", &EndlessResult::CoinsText);
}

void EndlessResult::on_enable() {
    const CatMovement* cat = CatMovement::Instance(world());
    const double run = cat != nullptr ? std::max(0.0f, cat->Distance) : 0.0;
    // Halves round to the even metre, so 2.5 becomes 2; the cap keeps the cast within 32 bits.
    distance_ = static_cast<std::int32_t>(std::min<long>(round_half_even(run), std::numeric_limits<std::int32_t>::max()));
    if (auto* store = world().service<engine::PreferenceStore>()) {
        record_ = record_distance(*store, distance_);
    } else {
        // With no store there is no older best to compare with, so this run stands as the best.
        record_ = DistanceRecord{distance_, true};
    }
    const int coins = cat != nullptr ? cat->Coins : 0;
    if (auto* store = world().service<engine::PreferenceStore>(); store != nullptr && !credited_ && coins > 0) {
        prefs::add_int(*store, keys::TotalCoins, coins);
    }
    // Set whether or not anything was added, so only the first opening can credit coins.
    credited_ = true;
    if (auto* t = CoinsText.get()) t->set_text(std::to_string(coins));
    engine::log::info("endless run over: {} m, best {} m{}", distance_, record_.best, record_.beaten ? " (new best)" : "");
    if (auto* t = DistanceText.get()) t->set_text(std::to_string(distance_) + " m");
    if (auto* t = BestText.get()) t->set_text(std::to_string(record_.best) + " m");
    if (engine::GameObject* badge = NewBest.get()) badge->set_active(record_.beaten);
}

}  // namespace game
