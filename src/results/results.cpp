/*
 * Registers the result components with the engine and builds a JSON snapshot of the result screens
 * present in a world. For the report, every root of the world is searched for screens, and the
 * first one found of each kind is handed to a builder that only reads it. A kind of screen that is
 * absent leaves its key out. The gift entry hangs on the level-complete screen, so without that
 * screen it is missing too.
 */
#include "results/results.h"

#include "engine/core/world.h"
#include "engine/scene/registry.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "results/animations/lc_star_effect.h"
#include "results/animations/new_tween_manager.h"
#include "results/common/screen_kit.h"
#include "results/daily_bonus/daily_bonus_manager.h"
#include "results/daily_bonus/daily_bonus_obj.h"
#include "results/gift/gift.h"
#include "results/level_complete/level_complete.h"
#include "results/level_complete/pre_level_complete.h"
#include "results/level_fail/level_fail.h"
#include "results/level_fail/save_me.h"

#include <vector>

namespace game {

namespace {

template <typename T>
std::vector<T*> all_of(engine::World& world) {
    // One vector is shared by all roots, so the results follow the world's root order, and that
    // order decides which screen front() picks in the report.
    std::vector<T*> out;
    for (engine::GameObject* root : world.roots()) root->get_components_in_children(out, true);
    return out;
}

using nlohmann::json;
using engine::shown;
using results::text_of;

// Most entries are read back from the text labels, while ProgressPercent, themeUnlocked and
// currentLevel come from the component itself. The two can therefore differ as long as a label has
// not been filled.
json level_complete_json(const LevelComplete& lc) {
    return json{{"shown", lc.game_object().active_in_hierarchy()},
                {"Coins", text_of(lc.Coins)},
                {"Distance", text_of(lc.Distance)},
                {"TotalKeys", text_of(lc.TotalKeys)},
                {"diamondearnings", text_of(lc.diamondearnings)},
                {"CoinsText", text_of(lc.CoinsText)},
                {"watchVideoCoinsText", text_of(lc.watchVideoCoinsText)},
                {"PercentText", text_of(lc.PercentText)},
                {"ProgressPercent", lc.ProgressPercent},
                {"themeUnlocked", lc.themeUnlocked},
                {"currentLevel", lc.current_level()}};
}

json gift_json(const LevelComplete& lc, const std::vector<Gift*>& gifts) {
    // Created as an array so that a screen without gift boxes reports [] instead of null.
    json boxes = json::array();
    for (const Gift* g : gifts) {
        // The gifts were gathered from the whole world; a box that points to another screen, or to
        // none, is left out.
        if (g->lcRef.get() != &lc) continue;
        const engine::GameObject& box = g->game_object();
        // A box counts as opened once its third child is active. The count is tested first, so a
        // box with two children or fewer reports false and child(2) is not asked for.
        const bool opened = box.child_count() > 2 && box.child(2)->active_self();
        boxes.push_back(json{{"name", box.name()}, {"coinsText", text_of(g->coinsText)}, {"opened", opened}});
    }
    return json{{"RewardPanel", shown(lc.RewardPanel)},
                {"rewardHolder", shown(lc.rewardHolder)},
                {"giftObject", shown(lc.giftObject)},
                {"keyObject", shown(lc.keyObject)},
                {"claimButton", shown(lc.claimButton)},
                {"SurpriseHolder", shown(lc.SurpriseHolder)},
                {"ExtraKeys", shown(lc.ExtraKeys)},
                {"Closebutton", shown(lc.Closebutton)},
                {"keyCount", lc.keyCount},
                {"KeyIndex", lc.KeyIndex},
                {"ExtraKeyIndex", lc.ExtraKeyIndex},
                {"extraKeysCollected", lc.extraKeysCollected},
                {"boxes", boxes}};
}

json level_failed_json(const LevelFail& lf) {
    return json{{"shown", lf.game_object().active_in_hierarchy()},
                {"DistanceText", text_of(lf.DistanceText)},
                {"CoinsText", text_of(lf.CoinsText)},
                {"TotalEarningsText", text_of(lf.TotalEarningsText)},
                {"hudCoinsText", text_of(lf.hudCoinsText)},
                {"watchVideoCoinsText", text_of(lf.watchVideoCoinsText)},
                {"diamondtxt", text_of(lf.diamondtxt)}};
}

}  // namespace

// The types are named one by one, so a new result component needs a line here and its header
// above.
void register_result_components(engine::ComponentRegistry& registry) {
    registry.add<LevelComplete>();
    registry.add<PreLevelComplete>();
    registry.add<Gift>();
    registry.add<SaveMe>();
    registry.add<LevelFail>();
    registry.add<NewTweenManager>();
    registry.add<LcStarEffect>();
    registry.add<DailyBonusObj>();
    registry.add<DailyBonusManager>();
}

json results_report(engine::World& world) {
    // Starts as an object, so a world with no result screen reports {} instead of null.
    json out = json::object();
    const std::vector<LevelComplete*> screens = all_of<LevelComplete>(world);
    if (!screens.empty()) {
        // front() on an empty vector is undefined, hence the test above.
        out["level_complete"] = level_complete_json(*screens.front());
        out["gift"] = gift_json(*screens.front(), all_of<Gift>(world));
    }
    // Independent of the block above: a world holding just a level-failed screen yields
    // {"level_failed": {...}}.
    if (const std::vector<LevelFail*> failed = all_of<LevelFail>(world); !failed.empty()) {
        out["level_failed"] = level_failed_json(*failed.front());
    }
    return out;
}

}  // namespace game
