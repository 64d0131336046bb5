#pragma once
// The settings page: two volume sliders that act at once, sound and music switches, and
// an options / about tab pair. Until the menu canvas exists it lives in its own scene.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"
#include "game_core/game_core.h"

#include <vector>

namespace engine {
class Button;
class Slider;
}  // namespace engine

namespace game {

class Settings : public engine::Component {
public:
    ENGINE_COMPONENT(Settings)

    engine::Ref<engine::Button> SoundOnBtn, SoundOffBtn, MusicOnBtn, MusicOffBtn;  ///< switch buttons
    engine::Ref<engine::Slider> MusicVolumeSlider, SoundVolumeSlider;              ///< 0..1
    engine::Ref<engine::GameObject> OptionsPage, AboutPage;                        ///< the two tabs
    engine::Ref<engine::Button> optionsButton, aboutButton;                        ///< tab buttons
    engine::Ref<engine::Button> BackBtn;                                           ///< leaves the page
    engine::Ref<engine::Button> PromoBtn;  ///< on the about tab: the promo-code dialog
    engine::Ref<engine::GameObject> SettingsPage;  ///< the page itself (hidden by back)
    engine::Ref<engine::GameObject> MenuPage;      ///< shown by back

    static void declare(engine::FieldTable<Settings>& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void start() override;
    void update() override;

    void OnOptionsBtnClicked();
    void OnAboutBtnClicked();
    void SoundOn();
    void SoundOff();
    void MusicOn();
    void MusicOff();
    void OnBackBtnClicked();
    /// Asks for a promo code (the prompts' dialog with its text field).
    void OnPromoBtnClicked();

private:
    void bind(engine::Ref<engine::Button>& button, void (Settings::*action)());
    std::vector<engine::Subscription> clicks_;
    bool started_once_ = false;
};

}  // namespace game
