#pragma once
// The screen that ends an endless run: shown in place of the revive offer once the cat dies,
// it shows the run's distance and the best, stores the run as the best when it beat it, and
// credits the run's fish to the coin balance (there is no other screen to do it).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <cstdint>

namespace engine {
class PreferenceStore;
class UiText;
}  // namespace engine

namespace game {

/// The stored best distance in whole metres. A value that is not a whole number of metres
/// (another type, a negative number) reads as 0 with one log line.
std::int32_t best_distance(engine::PreferenceStore& store);

struct DistanceRecord {
    std::int32_t best = 0;  ///< the best after this run
    bool beaten = false;    ///< this run set it
};

/// Ends a run of `metres` (whole metres): the best is written only when the run beat it, in
/// one write, so the older best stays whole until the better one replaces it.
DistanceRecord record_distance(engine::PreferenceStore& store, std::int32_t metres);

class EndlessResult : public engine::Component {
public:
    ENGINE_COMPONENT(EndlessResult)

    engine::Ref<engine::UiText> DistanceText;  ///< the run's distance, whole metres
    engine::Ref<engine::UiText> BestText;      ///< the best distance after this run
    engine::Ref<engine::GameObject> NewBest;   ///< shown only when this run set the best (optional)
    engine::Ref<engine::UiText> CoinsText;     ///< the run's fish, credited to "TotalCoins" (optional)

    static void declare(engine::FieldTable<EndlessResult>& t);
    void on_enable() override;

    /// The figures of the last time the screen opened.
    std::int32_t shown_distance() const { return distance_; }
    const DistanceRecord& shown_record() const { return record_; }

private:
    std::int32_t distance_ = 0;
    DistanceRecord record_;
    bool credited_ = false;  // the fish go to the balance once, however often the screen opens
};

}  // namespace game
