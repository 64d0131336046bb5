#pragma once
// The main menu's rate-us pop-up: a rate button with an attention effect behind it that
// comes on 0.8 s after the pop-up first starts (rays turning, a glow breathing), and a
// close button. The effect goes with the pop-up when it is hidden.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

namespace engine {
class GameObject;
}

namespace game {

class RateUs : public engine::Component {
public:
    ENGINE_COMPONENT(RateUs)

    engine::Ref<engine::GameObject> RateusBtn;  ///< the rate button
    engine::Ref<engine::GameObject> Effect;     ///< the attention effect; its first child turns, the others breathe
    float effectDelay = 0.8f;                   ///< s of game time after the first start, >= 0

    static void declare(engine::FieldTable<RateUs>& t);
    void start() override;
    void on_enable() override;
    void on_disable() override;

    /// Opens this game's store page (the hub's RateUS).
    void OnRateUsClicked();
    /// Hides the pop-up.
    void OnCloseBtnClicked();
    /// Shows Effect and starts its animation.
    void ShowEffect();
};

/// Holds the half-way theme pop-up for the whole run: the first one created stays alive
/// across scene loads, a later copy (the next main-menu load) destroys itself.
class menupopup : public engine::Component {
public:
    ENGINE_COMPONENT(menupopup)

    engine::Ref<engine::GameObject> halftheme;  ///< the half-way theme pop-up

    static menupopup* Instance(const engine::World& world);
    static void declare(engine::FieldTable<menupopup>& t);
    void awake() override;
    void on_destroy() override;

    /// Hides halftheme.
    void okaybutton();
};

}  // namespace game
