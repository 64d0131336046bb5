#pragma once
// The cat on the main page: the player's chosen cat running in place, its run frames cycled
// on the menu's own clock (menus keep moving whatever the game's time scale).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace game {

class MenuCat : public engine::Component {
public:
    ENGINE_COMPONENT(MenuCat)

    engine::Ref<engine::SpriteRenderer> sprite;  ///< drawn frame target
    std::string framePrefix = "cat";             ///< frames <prefix><look>_run_0..3
    int looks = 20;                              ///< cat looks; a stored choice outside them runs look 0
    float FrameSeconds = 0.09f;                  ///< seconds per run frame, default 0.09, 0.03..0.3

    static void declare(engine::FieldTable<MenuCat>& t);
    void on_enable() override;  // the stored choice may have changed in the shop
    void update() override;

    /// The look whose frames run (the stored "SelChar", 0 when out of range).
    int look() const { return look_; }

private:
    std::vector<std::string> frames_;
    int look_ = 0;
    float clock_ = 0.0f;
};

}  // namespace game
