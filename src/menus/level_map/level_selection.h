#pragma once
// The level map page: refreshes its theme cards, goes back to the character shop, and gives
// coins for a rewarded video.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <cstdint>
#include <vector>

namespace engine {
class UiText;
}

namespace game {

class LevelSelection : public engine::Component {
public:
    ENGINE_COMPONENT(LevelSelection)

    std::vector<engine::Ref<engine::GameObject>> ThemeObjects;  ///< the cards, each with ThemeData
    engine::Ref<engine::UiText> TotalCoinsText;                 ///< optional: the coin balance shown on the page

    static void declare(engine::FieldTable<LevelSelection>& t);
    void start() override;
    void on_enable() override;   // the back key leaves the map while it shows
    void on_disable() override;
    void update() override;  // keeps the coin balance current (a video reward lands any time)

    void updateThemes();
    void onBackClicked();
    void WatchVideo();
    void LoadLevel(int Level);

private:
    std::int32_t shown_coins_ = -1;
};

}  // namespace game
