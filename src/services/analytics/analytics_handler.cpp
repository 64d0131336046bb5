/*
 * Turns each reached page into an event name with an optional level and hands it to four analytics
 * adapters. The SetReachedPage() overloads all end in send(), which looks the adapters up in the
 * world again for each report, so one added later is picked up by the next report. The component
 * registers itself in awake() and is dropped in on_destroy(). Between reports only the mask of
 * missing adapters is remembered.
 */
#include "services/analytics/analytics_handler.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "services/analytics/analytics_adapters.h"

#include <array>

namespace game {

std::string_view AnalyticsHandler_TamVore::PageName(Page page) {
    // The enumerator's value is the index, so this order must follow Page: Revive_Clicked = 5
    // picks the sixth name.
    static constexpr std::array<std::string_view, 11> kNames{
        "Menu_Page",         "Game_Page",       "LC_page",      "LF_page",  "Pause_To_Home", "Revive_Clicked",
        "Revive_Success",    "TamVoreAd_Clicked", "Level_Completed", "Level_Failed", "None"};
    const auto i = static_cast<std::size_t>(page);
    // A value outside the table, such as 11 or a negative one that becomes a huge index, yields
    // the last name, "None".
    return i < kNames.size() ? kNames[i] : kNames.back();
}

AnalyticsHandler_TamVore* AnalyticsHandler_TamVore::Instance(const engine::World& world) {
    return world.instance<AnalyticsHandler_TamVore>();
}

void AnalyticsHandler_TamVore::awake() {
    // The first registered component stays; a second one does not take its place.
    if (Instance(world()) == nullptr) world().set_instance(this);
}

void AnalyticsHandler_TamVore::on_destroy() { world().drop_instance(this); }

void AnalyticsHandler_TamVore::SetReachedPage(Page page) { send(std::string(PageName(page)), std::nullopt); }

void AnalyticsHandler_TamVore::SetReachedPage(const std::string& page) { send(page, std::nullopt); }

void AnalyticsHandler_TamVore::SetReachedPage(Page page, int levelNo) { send(std::string(PageName(page)), levelNo); }

void AnalyticsHandler_TamVore::SetReachedPage(const std::string& page, int levelNo) { send(page, levelNo); }

void AnalyticsHandler_TamVore::send(const std::string& name, std::optional<int> levelNo) {
    engine::World& w = world();
    if (levelNo) {
        engine::log::info("analytics page: {} (level {})", name, *levelNo);
    } else {
        engine::log::info("analytics page: {}", name);
    }
    // A missing adapter loses only its own service's copy; the others still get theirs.
    auto missing = [this, &name](unsigned bit, const char* which) {
        // Each adapter has its own bit. With Firebase and AppsFlyer already warned about, the mask
        // is 1 | 8 = 9; a missing Facebook gives 9 & 2 = 0, so it warns and the mask becomes 11.
        if ((warned_missing_ & bit) != 0) return;
        warned_missing_ |= bit;
        engine::log::warn("analytics: no {} adapter; '{}' and later reports skip it", which, name);
    };
    if (auto* firebase = FirebaseAnalyticsHandler_Tamvore::Instance(w)) {
        levelNo ? firebase->LogEvent(name, *levelNo) : firebase->LogEvent(name);
    } else {
        missing(1u, "Firebase");
    }
    if (auto* facebook = FacebookAppEventsHandler::Instance(w)) {
        levelNo ? facebook->LogEvent(name, *levelNo) : facebook->LogEvent(name);
    } else {
        missing(2u, "Facebook");
    }
    if (auto* engine_analytics = EngineAnalyticsHandler::Instance(w)) {
        levelNo ? engine_analytics->TrackEvent(name, *levelNo) : engine_analytics->TrackEvent(name);
    } else {
        missing(4u, "engine analytics");
    }
    if (AppFlyerHandler::Instance(w) != nullptr) {
        if (levelNo) {
            // The level travels as text under the event's own name: "Game_Page" at level 7 sends
            // {"Game_Page": "7"}.
            AppFlyerHandler::trackEvent(w, name, {{name, std::to_string(*levelNo)}});
        } else {
            AppFlyerHandler::LogEvent(w, name);
        }
    } else {
        missing(8u, "AppsFlyer");
    }
}

}  // namespace game
