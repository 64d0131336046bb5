/*
 * Places a highlight and draws it as a pulsing ring. Gyzmo::update settles the position, under the
 * pointer or where the object already stands, and hands it with the radius to the HighlightCircle
 * through set_float. HighlightCircle::late_update then sizes and places its sprite from those
 * values, once the frame's updates are done, so the ring does not lag behind the pointer.
 */
#include "level_objects/decoration/gyzmo.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input.h"
#include "engine/render/view.h"
#include "engine/time/clock.h"

#include <algorithm>
#include <cmath>

namespace game {

// --- HighlightCircle ---------------------------------------------------------------------

void HighlightCircle::declare(engine::FieldTable<HighlightCircle>& t) {
    t.field("_Radius", &HighlightCircle::_Radius).unit("units").range(0, 100)
        .field("_SourceX", &HighlightCircle::_SourceX)
        .field("_SourceY", &HighlightCircle::_SourceY)
        .field("pulse", &HighlightCircle::pulse).range(0, 0.5);
}

void HighlightCircle::awake() {
    sprite_ = game_object().get_component<engine::SpriteRenderer>();
    if (sprite_ == nullptr) engine::log::warn("HighlightCircle on '{}': no SpriteRenderer to draw the ring", game_object().path());
}

bool HighlightCircle::set_float(std::string_view name, float value) {
    if (name == "_Radius") {
        // The range in declare is for the scene field; this clamp covers values set from code,
        // which could otherwise give the sprite a negative size.
        _Radius = std::max(0.0f, value);
    } else if (name == "_SourceX") {
        _SourceX = value;
    } else if (name == "_SourceY") {
        _SourceY = value;
    } else {
        // One flag serves all names: after the first unknown one, later ones return false without
        // a log line, which matters for callers that set values each frame.
        if (!warned_) engine::log::warn("HighlightCircle on '{}': no value named '{}'", game_object().path(), name);
        warned_ = true;
        return false;
    }
    return true;
}

void HighlightCircle::late_update() {
    // The pointer was fetched once in awake, so a renderer destroyed since then has to be caught
    // here.
    if (sprite_ == nullptr || sprite_->destroyed()) return;
    const auto breath = static_cast<float>(std::sin(clock().unscaled_time() * 5.0));
    // With radius 0.5 and pulse 0.08 the diameter swings between 0.92 and 1.08; the factor 5 in
    // the sine makes one breath last about 1.26 s.
    const float d = 2.0f * _Radius * (1.0f + pulse * breath);
    sprite_->size = {d, d};
    const engine::Vec3 at = game_object().position();
    game_object().set_position({_SourceX, _SourceY, at.z});
}

// --- Gyzmo -------------------------------------------------------------------------------

void Gyzmo::declare(engine::FieldTable<Gyzmo>& t) {
    t.field("Radius", &Gyzmo::Radius).unit("units").range(0, 200)
        .field("TargetCircle", &Gyzmo::TargetCircle)
        .field("lupe", &Gyzmo::lupe)
        .field("followPointer", &Gyzmo::followPointer);
}

void Gyzmo::update() {
    if (followPointer) {
        const engine::Camera* cam = engine::Camera::main(world());
        const auto* input = world().system<engine::Input>();
        if (cam != nullptr && input != nullptr) {
            // The pointer in reference pixels (y down) to the world point under it; depth 1
            // in front of the camera, which for an orthographic view is the camera's own plane + 1.
            const engine::Vec2 p = input->pointer();
            const engine::Vec3 c = cam->game_object().position();
            const float h = cam->view_half_height();
            // A pointer at half the reference width gives c.x, and one at the full width gives c.x
            // + h * kViewAspect, the right edge. For y the term is subtracted because pixels count
            // downwards: p.y = 0 gives c.y + h, the top edge.
            const float x = c.x + (p.x / static_cast<float>(engine::kReferenceWidth) - 0.5f) * 2.0f * h * engine::kViewAspect;
            const float y = c.y - (p.y / static_cast<float>(engine::kReferenceHeight) - 0.5f) * 2.0f * h;
            game_object().set_position({x, y, c.z + 1.0f});
        }
    }
    // Read back after the move, so the same lines serve a highlight that does not follow the
    // pointer.
    const engine::Vec3 at = game_object().position();
    if (engine::GameObject* l = lupe.get()) l->set_position(at);
    if (engine::GameObject* circle = TargetCircle.get()) {
        if (auto* mat = circle->get_component<HighlightCircle>()) {
            // Radius holds a diameter, so it is halved: 1 becomes _Radius 0.5, which late_update
            // doubles back to a ring 1 unit wide.
            mat->set_float("_Radius", Radius * 0.5f);
            mat->set_float("_SourceX", at.x);
            mat->set_float("_SourceY", at.y);
        }
    }
}

}  // namespace game
