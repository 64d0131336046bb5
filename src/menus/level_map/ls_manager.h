#pragma once
// Page turning between the level map's sub-pages (spring-eased slides), the level-map
// music, and the map's second back button.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <vector>

namespace engine {
class InputField;
class TweenManager;
}  // namespace engine

namespace game {

class LSManager : public engine::Component {
public:
    ENGINE_COMPONENT(LSManager)

    // --- set in the scene --------------------------------------------------------------
    std::vector<engine::Ref<engine::GameObject>> LSObjects;  ///< the sub-pages
    engine::Ref<engine::InputField> levelToLoad;

    // --- state -------------------------------------------------------------------------
    int LSObject = 0;  ///< index of the sub-page shown

    /// The world's instance: searched for in the world if none is registered, created (an
    /// object "LevelSelection" with a new LSManager) if there is none at all.
    static LSManager* Instance(engine::World& world);

    static void declare(engine::FieldTable<LSManager>& t);
    void awake() override;
    void start() override;
    void on_enable() override;  // the page was shown: Init
    void on_destroy() override;

    // --- operations ----------------------------------------------------------------------
    void Init();
    void OnLevelsFWBtnClicked();
    void OnLevelsBackBtnClicked();
    void DisableLeft();
    void DisableRight();
    void OnBackButtonClicked();
    void LoadLevel();
    /// Turns (as the page buttons do) to the sub-page holding o; false when no sub-page
    /// holds it.
    bool turn_to_page_of(const engine::GameObject& o);

private:
    /// The tween system's manager, or null in a world without one.
    engine::TweenManager* tweens() const;
    /// Shows a sub-page and slides it to x = 0; its level buttons grow back if a turn
    /// shrank them.
    void bring_in(engine::GameObject& page);
    /// Shrinks a sub-page's level buttons (children 1 to 10) and hides it.
    static void put_away(engine::GameObject& page);

    bool started_once_ = false;
};

}  // namespace game
