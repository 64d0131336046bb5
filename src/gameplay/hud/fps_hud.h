#pragma once
// A frames-per-second figure: the average of the frame rates seen over about half a second,
// written as "59.87 FPS". Below 20 the totals are kept, so a slow stretch shows its average
// since the last reset, renewed every frame. Asks the engine for 60 frames per second.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class UiText;
}

namespace game {

class FPSHUD : public engine::Component {
public:
    ENGINE_COMPONENT(FPSHUD)

    // --- tuned in the scene ------------------------------------------------------------
    float updateInterval = 0.5f;  ///< seconds of game time between two figures, default 0.5, > 0
    static constexpr int kTargetFrameRate = 60;  ///< frames per second asked of the engine
    static constexpr float kResetBelow = 20.0f;  ///< averages under this keep the totals running

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::UiText> fpstext;

    // --- state -----------------------------------------------------------------------------
    float accum = 0.0f;    ///< sum of the frame rates since the last reset
    int frames = 0;        ///< frames since the last reset
    float timeleft = 0.0f; ///< seconds until the next figure

    static void declare(engine::FieldTable<FPSHUD>& t);
    void awake() override;
    void start() override;
    void update() override;
};

}  // namespace game
