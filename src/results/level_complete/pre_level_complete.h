#pragma once
// An optional panel shown before the level-complete screen.
#include "engine/audio/clip.h"
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

/// Shown before the level-complete screen in some layouts: its music, a 3X button that
/// only logs, and Next that opens the level-complete screen.
class PreLevelComplete : public engine::Component {
public:
    ENGINE_COMPONENT(PreLevelComplete)

    engine::Res<engine::AudioClip> PreLevelComplate;  ///< music of the panel

    static void declare(engine::FieldTable<PreLevelComplete>& t);
    void on_enable() override;

    void ThreeXBtnClicked();
    void PreLcNextBtnClicked();
};

}  // namespace game
