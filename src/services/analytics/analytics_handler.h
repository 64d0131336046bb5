#pragma once
// AnalyticsHandler_TamVore: the one fan-out of reached pages. Every report goes, in this
// order, to Firebase, Facebook app events, the engine's analytics and AppsFlyer, through
// the adapters of analytics_adapters.h.
#include "engine/core/component.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

class AnalyticsHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(AnalyticsHandler_TamVore)

    /// A report by page sends the value's name as the event name.
    enum class Page {
        Menu_Page = 0,
        Game_Page = 1,
        LC_page = 2,
        LF_page = 3,
        Pause_To_Home = 4,
        Revive_Clicked = 5,
        Revive_Success = 6,
        TamVoreAd_Clicked = 7,
        Level_Completed = 8,
        Level_Failed = 9,
        None = 10,
    };
    static std::string_view PageName(Page page);

    /// Starts None; nothing changes it.
    Page ReachedPage = Page::None;

    static AnalyticsHandler_TamVore* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    void SetReachedPage(Page page);
    void SetReachedPage(const std::string& page);
    void SetReachedPage(Page page, int levelNo);
    void SetReachedPage(const std::string& page, int levelNo);

private:
    void send(const std::string& name, std::optional<int> levelNo);
    // Each missing adapter is said once, then its step is skipped quietly.
    unsigned warned_missing_ = 0;
};

}  // namespace game
