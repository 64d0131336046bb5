#pragma once
// The start scene's face while the hub's start-up chain runs: a bar that glides towards the
// chain's progress, so the wait reads as movement rather than a frozen picture.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

namespace engine {
class UiImage;
class RectTransform;
}  // namespace engine

namespace game {

class StartScreen : public engine::Component {
public:
    ENGINE_COMPONENT(StartScreen)

    engine::Ref<engine::UiImage> bar;           ///< filled horizontally by the progress
    engine::Ref<engine::RectTransform> runner;  ///< rides the bar's front edge; may be unset
    float barWidth = 600.0f;                    ///< reference px of the full bar, > 0
    float glide = 3.0f;                         ///< how fast the bar catches up, 1/s, > 0

    static void declare(engine::FieldTable<StartScreen>& t);
    void update() override;
    float shown() const { return shown_; }

private:
    float shown_ = 0.0f;
};

}  // namespace game
