#pragma once
// One surprise box of the gift panel. A tap uses one key, whichever box it was: the level-
// complete screen holds the keys, the counters and the reward table; the box shows what it
// paid, banks it at once and counts the shown balance up.
//
// Children by position: 2 the opened box, 3 hidden at start, 4 the part that wobbles while
// the box is closed.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class UiText;
}

namespace game {

class LevelComplete;

class Gift : public engine::Component {
public:
    ENGINE_COMPONENT(Gift)

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::UiText> coinsText;      ///< "+amount", floats up when the box opens
    engine::Ref<engine::GameObject> coinObject; ///< coin picture; hidden
    engine::Ref<engine::GameObject> GiftObject; ///< the closed box
    engine::Ref<LevelComplete> lcRef;           ///< the screen that owns the keys and table

    static constexpr float kLabelRise = 150.0f;  ///< reference px the label floats up
    static constexpr float kLabelSize = 70.0f;   ///< font size of the label

    static void declare(engine::FieldTable<Gift>& t);
    void start() override;

    void OpenGift();
    void openGiftForRegularKeys();
    void openGiftForExtraKeys();

private:
    /// Pays row keyCount of column `column`, shows it and counts the balance up.
    void pay(int column);
};

}  // namespace game
