/*
 * Eases a displayed progress value towards the plugin manager's each frame, then draws it as the
 * bar's fill and the runner's position.
 */
#include "services/hub/start_screen.h"

#include "engine/core/world.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "services/hub/plugin_manager.h"

#include <algorithm>
#include <cmath>

namespace game {

void StartScreen::declare(engine::FieldTable<StartScreen>& t) {
    t.field("bar", &StartScreen::bar)
        .field("runner", &StartScreen::runner)
        .field("barWidth", &StartScreen::barWidth)
        .positive()
        .unit("px")
        .field("glide", &StartScreen::glide)
        .positive()
        .unit("1/s");
}

void StartScreen::update() {
    const PluginManager* pm = PluginManager::Instance(world());
    const float target = pm != nullptr ? pm->progress() : 1.0f;
    // Real time: the chain's wait is real, whatever the game's time scale.
    const float dt = world().clock().unscaled_delta();
    // Exponential approach, so the pace does not depend on frame rate: with glide 3 and a 0.1 s
    // frame, about 26% of the remaining gap closes.
    shown_ += (target - shown_) * std::clamp(1.0f - std::exp(-glide * dt), 0.0f, 1.0f);
    if (engine::UiImage* b = bar.get()) b->set_fill_amount(shown_);
    if (engine::RectTransform* r = runner.get()) {
        // Measured from the bar's centre: at width 600 and 0.25 shown, x is -300 + 150 = -150.
        r->set_anchored_position({-barWidth * 0.5f + barWidth * shown_, r->anchoredPosition.y});
    }
}

}  // namespace game
