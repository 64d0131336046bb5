#pragma once
// One theme card of the level map: unlocked (the theme's next level and Play) or locked
// (a lock, the unlock condition and a bar of dots that fills as the previous theme is
// played), plus the one-time effect that celebrates the unlock.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <span>
#include <string>
#include <string_view>

namespace engine {
class UiText;
class UiImage;
}  // namespace engine

namespace game {

class ThemeData : public engine::Component {
public:
    ENGINE_COMPONENT(ThemeData)

    /// The level text of a theme whose last level is completed. Play then goes on with the
    /// stored level (the theme's scenes again from its first, as after level 50).
    static constexpr std::string_view kCompletedText = "Completed";

    // --- set in the scene --------------------------------------------------------------
    int themeTag = 1;  ///< 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"
    engine::Ref<engine::GameObject> lockObject;
    engine::Ref<engine::GameObject> PlayButton;
    engine::Ref<engine::UiText> leveltext;
    engine::Ref<engine::UiText> unlockingtxt;
    engine::Ref<engine::UiImage> progressBar;
    engine::Ref<engine::UiImage> fill;
    engine::Ref<engine::GameObject> dot1, dot2, dot3, dot4;
    engine::Ref<engine::GameObject> PE1, PE2, PE3;  ///< unlock effects (particle emitters or UI bursts)
    engine::Ref<engine::GameObject> ProgressGroup;  ///< optional: holds fill and dots, shown only while locked

    // --- state -------------------------------------------------------------------------
    int UnlockedLevel = 0;  ///< the theme's key as last read; 0 = locked

    static void declare(engine::FieldTable<ThemeData>& t);
    void start() override;  // creates "PE1".."PE3" as 0 when absent

    // --- operations ----------------------------------------------------------------------
    void updateDetails();
    void updateUnlockedLevel();
    void updateText(int level);
    void saveLevel();
    void playLevel();
    void updateProgressBarforCaveLevel();
    void updateProgressBarforSnowLevel();
    void updateProgressBarforLavaLevel();

    /// Plays a one-time unlock effect: shows it, bursts its particles or grows and fades its
    /// picture, then hides it again.
    void play_effect(engine::GameObject& effect);

    /// A row of a locked card's progress table: at this value of the previous theme's key,
    /// the bar's fill and the dots shown.
    struct ProgressStep {
        int level;
        float fill;
        int dots;
    };

private:
    void set_progress(float fill_amount, int dots);
    /// The locked card's text (the previous theme's levels still to play), and its bar as
    /// the previous theme's key picks a row of steps (other values leave the bar alone).
    void show_unlock_progress(std::string_view key, std::span<const ProgressStep> steps);
};

}  // namespace game
