#pragma once
// The theme shop: pages through a catalogue of themes one at a time, each owned or priced
// in coins. Buying needs more coins than the price; an owned theme is chosen with Play
// ("SelTheme") and the level map opens. Sits on its own page of the menu canvas.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class UiText;
}

namespace game {

class ThemeSelection : public engine::Component {
public:
    ENGINE_COMPONENT(ThemeSelection)

    // --- set in the scene --------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> AllThemes;  ///< one preview per theme, in catalogue order
    std::vector<int> ThemePrices;                            ///< coins per theme; a missing price cannot be bought
    std::vector<std::string> AllTitles{"A", "B", "C", "D", "E", "F", "G", "H", "I", "J"};  ///< titles (text keys)
    engine::Ref<engine::GameObject> Nextbtn, Prevbtn;
    engine::Ref<engine::GameObject> Buy, Play;
    engine::Ref<engine::UiText> ThemePriceText, ThemeNameText, TotalCoinsText;
    engine::Ref<engine::GameObject> NoFunds;  ///< shown a moment when a purchase is refused (optional)

    // --- state -------------------------------------------------------------------------
    int index = 1;  ///< the theme shown, from 1

    static void declare(engine::FieldTable<ThemeSelection>& t);
    void start() override;
    void on_enable() override;  // the page was shown
    void on_disable() override;
    void update() override;

    void CheckLocks();
    void Next();
    void Prev();
    void BuyVehicle();
    void Continue();
    void OnBackBtnClicked();

private:
    int count() const { return static_cast<int>(AllThemes.size()); }
    void hide_previews() const;
    void hide_no_funds();
    int no_funds_shown_ = 0;  // refusals still waiting for their hide call
};

}  // namespace game
