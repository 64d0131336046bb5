#include "gameplay/hud/fps_hud.h"

#include "game_core/game_core.h"

#include "engine/core/world.h"
#include "engine/ui/ui.h"

#include <fmt/format.h>

namespace game {

void FPSHUD::declare(engine::FieldTable<FPSHUD>& t) {
    t.field("updateInterval", &FPSHUD::updateInterval).unit("s").positive(60)
        .field("fpstext", &FPSHUD::fpstext)
        .field("accum", &FPSHUD::accum)
        .field("frames", &FPSHUD::frames).min(0)
        .field("timeleft", &FPSHUD::timeleft);
}

void FPSHUD::awake() { world().clock().target_frame_rate = kTargetFrameRate; }

void FPSHUD::start() {
    timeleft = updateInterval;
    // A developer's aid: players see no frame-rate figure unless the run asks for it.
    if (!debug_options(world()).show_fps) {
        if (engine::UiText* text = fpstext.get()) text->game_object().set_active(false);
    }
}

void FPSHUD::update() {
    const float dt = clock().delta();
    // A paused frame has no rate (0 / 0): the figure holds until time runs again.
    if (dt <= 0.0f) return;
    timeleft -= dt;
    accum += clock().time_scale() / dt;
    ++frames;
    if (timeleft > 0.0f) return;
    const float average = accum / static_cast<float>(frames);
    if (engine::UiText* text = fpstext.get()) text->set_text(fmt::format("{:.2f} FPS", average));
    if (average >= kResetBelow) {
        accum = 0.0f;
        frames = 0;
        timeleft = updateInterval;
    }
}

}  // namespace game
