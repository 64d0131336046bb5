/*
 * Turns component state into draw calls once per frame. render clears to the camera's background,
 * sets the view, submits sprites, then particles, and last the rig's fade veil. The lists hold
 * plain pointers that components add and remove as they are enabled and disabled. Sprites and
 * particles carry a layer in their SpriteDraw, while the list order is just the order in which
 * they were added.
 */
#include "engine/graphics/render_system.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/particle_emitter.h"
#include "engine/graphics/sprite_renderer.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Erases matching entries and does nothing when the pointer is not listed.
void RenderSystem::remove(SpriteRenderer* s) { std::erase(sprites_, s); }
void RenderSystem::remove(ParticleEmitter* p) { std::erase(emitters_, p); }

void RenderSystem::render() {
    if (!enabled_) return;
    const Camera* cam = Camera::main(world_);
    const Color clear = cam ? cam->background : Color::rgb(0x202030);
    renderer_.begin_frame(clear);
    Vec2 center;
    float half_height = 9.0f;
    // Without a live camera the view stays at the origin and shows 9 units above and below it.
    if (cam != nullptr && !cam->destroyed()) {
        center = cam->game_object().position().xy();
        half_height = cam->view_half_height();
    }
    renderer_.set_camera(center, half_height);
    for (const SpriteRenderer* s : sprites_) {
        if (s->is_active_and_enabled() && !s->sprite.empty()) draw_sprite(*s, center, half_height);
    }
    for (const ParticleEmitter* e : emitters_) {
        if (e->is_active_and_enabled()) draw_particles(*e);
    }
    // The camera rig's scene-enter fade covers the world, under the UI.
    if (const CameraRig2D* rig = CameraRig2D::Instance(world_); rig != nullptr && rig->transition_fade() > 0.0f) {
        UiDraw veil;
        veil.rect = {0, 0, static_cast<float>(kReferenceWidth), static_cast<float>(kReferenceHeight)};
        // The veil is black, with the fade amount as its alpha.
        veil.tint = {0.0f, 0.0f, 0.0f, rig->transition_fade()};
        renderer_.draw_ui_image(veil);
    }
}

void RenderSystem::draw_sprite(const SpriteRenderer& s, Vec2 cam, float half_height) {
    const TextureId tex = s.sprite.id(renderer_);
    if (tex == kNoTexture) return;
    const WorldPose pose = s.game_object().world_pose();
    SpriteDraw d;
    d.texture = tex;
    // Sizes use the absolute scale because the sign is turned into a flip below. There, != works
    // as an exclusive or: flipX on an object with negative x scale cancels out.
    d.size = {s.size.x * std::fabs(pose.scale.x), s.size.y * std::fabs(pose.scale.y)};
    d.flip_x = s.flipX != (pose.scale.x < 0.0f);
    d.flip_y = s.flipY != (pose.scale.y < 0.0f);
    d.rotation = pose.rotation_z;
    d.tint = s.color;
    d.uv_offset = s.uvOffset;
    d.uv_scale = s.uvScale;
    d.layer = s.sortingLayer;
    d.order = s.order;
    Vec2 at = pose.position.xy();
    if (s.parallax < 1.0f) {
        // Background layer: follows the camera, its picture scrolls at the parallax rate.
        const float p = std::max(0.0f, s.parallax);
        // World width of one repeat of the picture. A size of 40 with uvScale 2 repeats every 20
        // units, so a camera at x = 10 with parallax 0.2 shifts the texture by 10 * 0.2 / 20 =
        // 0.1. A zero uvScale counts as 1 to avoid dividing by zero.
        const float repeat_width = d.size.x / (s.uvScale.x == 0.0f ? 1.0f : s.uvScale.x);
        d.uv_offset.x += cam.x * p / repeat_width;
        d.backdrop = true;
        // Horizontally the layer sits on the camera and only its texture scrolls; vertically the
        // quad itself moves. With parallax 0.2, a camera rising 10 units lifts the layer 8, so it
        // sinks 2 within the view.
        at = {cam.x, pose.position.y + cam.y * (1.0f - p)};
        // The extra 5 % keeps the layer's edges outside the view.
        const float view_width = half_height * 2.0f * kViewAspect * 1.05f;
        // A fully fixed layer is stretched to the view instead of repeated: its width is replaced
        // and its height grows if it is too small.
        if (p == 0.0f) {
            d.size = {view_width, std::max(d.size.y, half_height * 2.1f)};
        } else if (d.size.x < view_width) {
            // A zoomed-out view (the enter transition) is wider than the picture: more repeats
            // of it, at its own scale, so the layer never ends inside the screen.
            d.uv_scale.x *= view_width / d.size.x;
            d.size.x = view_width;
        }
    }
    // Pivot: the object's position is this point of the picture.
    const Vec2 shift{(0.5f - s.pivot.x) * d.size.x, (0.5f - s.pivot.y) * d.size.y};
    d.center = at + rotate(shift, pose.rotation_z);
    renderer_.draw_sprite(d);
}

void RenderSystem::draw_particles(const ParticleEmitter& e) {
    const TextureId tex = e.sprite.id(renderer_);
    if (tex == kNoTexture) return;
    for (const auto& p : e.particles()) {
        // Life fraction that blends size and colour: age 0.3 of 0.6 is 0.5, so a size going from
        // 0.5 to 0.1 is 0.3.
        const float f = std::clamp(p.age / e.lifetime, 0.0f, 1.0f);
        SpriteDraw d;
        d.texture = tex;
        const float size = e.startSize + (e.endSize - e.startSize) * f;
        d.size = {size, size};
        d.center = p.pos;
        d.rotation = p.rot;
        d.tint = lerp(e.startColor, e.endColor, f);
        d.layer = e.sortingLayer;
        renderer_.draw_sprite(d);
    }
}

}  // namespace engine
