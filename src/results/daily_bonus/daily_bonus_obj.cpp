/*
 * Holds one day's labels and button and forwards a press to the page's manager, passing itself so
 * that the manager can read the labels.
 */
#include "results/daily_bonus/daily_bonus_obj.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "results/daily_bonus/daily_bonus_manager.h"

namespace game {

void DailyBonusObj::declare(engine::FieldTable<DailyBonusObj>& t) {
    t.field("dayText", &DailyBonusObj::dayText)
        .field("valueText", &DailyBonusObj::valueText)
        .field("getOfferButton", &DailyBonusObj::getOfferButton)
        .field("manager", &DailyBonusObj::manager)
        .action("Collect", &DailyBonusObj::Collect);
}

void DailyBonusObj::Collect() {
    // The manager is looked up at each press, so if it is unset or gone the press costs only a
    // warning that names the object.
    if (DailyBonusManager* m = manager.get()) {
        m->CollectBonusButton(*this);
    } else {
        engine::log::warn("DailyBonusObj on '{}': no 'manager' set; the press goes nowhere", game_object().path());
    }
}

}  // namespace game
