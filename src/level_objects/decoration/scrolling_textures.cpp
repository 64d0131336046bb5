/*
 * Scrolls sprites by changing their uvOffset while the object stays where it is. ScrollBg and
 * ScrollingBackground add a step to the offset each frame, the first on real time and the second
 * on game time, and use the object's own renderer when none is set. Waterfall computes its offset
 * straight from the clock. All of them wrap the scrolled offset to the fraction of one texture.
 */
#include "level_objects/decoration/scrolling_textures.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/time/clock.h"
#include "gameplay/gameplay.h"

#include <cmath>

namespace game {

namespace {

// Offsets only matter modulo one texture; wrapping keeps a long run from losing precision.
float wrap(double v) { return static_cast<float>(v - std::floor(v)); }

// Returns null after the warning; the callers keep that null or leave their reference unset, and
// their updates then do nothing.
engine::SpriteRenderer* own_sprite(engine::Component& c, const char* who) {
    auto* s = c.game_object().get_component<engine::SpriteRenderer>();
    if (s == nullptr) engine::log::warn("{} on '{}': no SpriteRenderer to scroll", who, c.game_object().path());
    return s;
}

}  // namespace

// --- ScrollBg ----------------------------------------------------------------------------

void ScrollBg::declare(engine::FieldTable<ScrollBg>& t) { t.field("rend", &ScrollBg::rend); }

void ScrollBg::awake() {
    if (!rend) {
        if (engine::SpriteRenderer* s = own_sprite(*this, "ScrollBg")) rend = s->ref<engine::SpriteRenderer>();
    }
}

void ScrollBg::update() {
    engine::SpriteRenderer* s = rend.get();
    if (s == nullptr) return;
    // Counted in 1/60 s frames of real time, so a 144 Hz display drifts as fast as a phone.
    const float frames = clock().unscaled_delta() * engine::Clock::kDesignFrameRate;
    // At 60 Hz frames is 1 and the step 0.005; at 144 Hz it is about 0.42 and the step about
    // 0.0021. Either way one full texture takes about 3.3 s.
    s->uvOffset.x = wrap(s->uvOffset.x + kPerFrame * frames);
}

// --- ScrollingBackground -----------------------------------------------------------------

void ScrollingBackground::declare(engine::FieldTable<ScrollingBackground>& t) {
    t.field("bgSpeed", &ScrollingBackground::bgSpeed).unit("texture widths/s").range(-5, 5)
        .field("bgRend", &ScrollingBackground::bgRend)
        .field("Cam", &ScrollingBackground::Cam);
}

void ScrollingBackground::start() {
    // A main camera found here replaces the one set in the scene; when there is none, the scene's
    // reference stays.
    if (engine::Camera* cam = engine::Camera::main(world())) Cam = cam->game_object().ref();
    if (!bgRend) {
        if (engine::SpriteRenderer* s = own_sprite(*this, "ScrollingBackground")) bgRend = s->ref<engine::SpriteRenderer>();
    }
}

// A missing cat, camera or rig does not hold the drift; the rig holds it only when it is present
// and disabled.
bool ScrollingBackground::held() const {
    if (const CatMovement* cat = CatMovement::Instance(world()); cat != nullptr && (cat->IsRewind || cat->IsTreadMill)) {
        return true;
    }
    const engine::GameObject* cam = Cam.get();
    if (cam == nullptr) return false;
    const auto* rig = cam->get_component<engine::CameraRig2D>();
    return rig != nullptr && !rig->enabled();
}

void ScrollingBackground::update() {
    engine::SpriteRenderer* s = bgRend.get();
    if (s == nullptr || held()) return;
    // Negative speeds wrap as well, because floor rounds down: an offset of -0.01 becomes 0.99. A
    // held frame skips this line, so the drift later resumes from the same offset.
    s->uvOffset.x = wrap(s->uvOffset.x + bgSpeed * clock().delta());
}

// --- Waterfall ---------------------------------------------------------------------------

void Waterfall::declare(engine::FieldTable<Waterfall>& t) {
    t.field("speed", &Waterfall::speed).unit("texture heights/s").range(-20, 20);
}

void Waterfall::awake() { sprite_ = own_sprite(*this, "Waterfall"); }

void Waterfall::update() {
    if (sprite_ == nullptr || sprite_->destroyed()) return;
    // Set from the clock, not added up: the fall's phase is the same for every frame rate.
    sprite_->uvOffset = {0.0f, wrap(clock().time() * static_cast<double>(speed))};
}

}  // namespace game
