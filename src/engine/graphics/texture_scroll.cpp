#include "engine/graphics/texture_scroll.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/time/clock.h"

#include <cmath>

namespace engine {

void TextureScroll::declare(FieldTable<TextureScroll>& t) {
    t.field("speed", &TextureScroll::speed).unit("texture sizes/s").range(-20, 20);
}

void TextureScroll::awake() {
    sprite_ = game_object().get_component<SpriteRenderer>();
    if (sprite_ == nullptr) log::warn("TextureScroll on '{}': no SpriteRenderer to slide", game_object().path());
}

void TextureScroll::update() {
    if (sprite_ == nullptr) return;
    const float dt = clock().delta();
    Vec2 o = sprite_->uvOffset + speed * dt;
    // Kept within one texture: the offset only matters modulo 1, and a long run must not
    // lose float precision.
    o.x -= std::floor(o.x);
    o.y -= std::floor(o.y);
    sprite_->uvOffset = o;
}

}  // namespace engine
