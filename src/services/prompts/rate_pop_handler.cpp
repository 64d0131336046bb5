/*
 * Registers itself as the world's live holder on awake and, when a finished level meets the rate
 * rule, activates the rate page, making it from the template if there is none yet.
 */
#include "services/prompts/rate_pop_handler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "services/prompts/prompts.h"

namespace game {

RatePopHandler* RatePopHandler::Instance(const engine::World& world) { return world.instance<RatePopHandler>(); }

void RatePopHandler::declare(engine::FieldTable<RatePopHandler>& t) {
    t.field("RatePopObj", &RatePopHandler::RatePopObj).field("RatePopPrefab", &RatePopHandler::RatePopPrefab);
}

void RatePopHandler::awake() { world().set_instance(this); }

void RatePopHandler::on_destroy() { world().drop_instance(this); }

bool RatePopHandler::ShowRatePopUp(int levelNumber) {
    // The rule is tested first, so a level that is not due neither builds the page nor logs the
    // warning below.
    if (!Prompts::rate_due(world(), levelNumber)) return false;
    engine::GameObject* page = RatePopObj.get();
    if (page == nullptr && !RatePopPrefab.empty()) {
        if (auto* scenes = world().service<engine::SceneManager>()) {
            page = scenes->instantiate(RatePopPrefab, {}, 0.0f, &game_object());
            // Kept so that the next due level shows this page again instead of making a second
            // one.
            if (page != nullptr) RatePopObj = page->ref();
        }
    }
    if (page == nullptr) {
        engine::log::warn("RatePopHandler on '{}': no rate page to show", game_object().path());
        return false;
    }
    page->set_active(true);
    return true;
}

}  // namespace game
