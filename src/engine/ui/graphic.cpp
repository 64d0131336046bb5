/*
 * Turns images and texts into renderer calls. Each draw() takes the element's layout rect, maps it
 * through the context's offset and scale, combines the colour with state tint and alphas in
 * draw_color(), and submits one filled-in struct. It returns early when there is nothing to show.
 * Images also resolve their sprite name to a texture id, kept in mutable members so that the const
 * draw path can reuse it between frames.
 */
#include "engine/ui/graphic.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"

#include <algorithm>
#include <cmath>

namespace engine {

Color Graphic::draw_color(float group_alpha) const {
    Color c = tinted(color, state_tint_);
    // A state or group alpha of 0 brings the result to 0, and both draw() methods then return
    // before calling the renderer.
    c.a *= state_alpha_ * group_alpha;
    return c;
}

void UiImage::declare(FieldTable<UiImage>& t) {
    t.field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("fillAmount", &UiImage::fillAmount).range(0, 1)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin).range(0, 3)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("border", &UiImage::border).unit("px").range(-1, 10000)
        .field("preserveAspect", &UiImage::preserveAspect)
        .field("raycastTarget", &UiImage::raycastTarget);
}

void UiText::declare(FieldTable<UiText>& t) {
    t.field("text", &UiText::text)
        .field("color", &UiText::color)
        .field("fontSize", &UiText::fontSize).unit("px").positive(1000)
        .field("bold", &UiText::bold)
        .field("alignment", &UiText::alignment)
        .field("wrap", &UiText::wrap)
        .field("outline", &UiText::outline)
        .field("outlineWidth", &UiText::outlineWidth).unit("px").range(0, 100)
        .field("outlineColor", &UiText::outlineColor)
        .field("raycastTarget", &UiText::raycastTarget);
}

// The id is reused while the renderer and the sprite name match the last lookup, so assigning
// sprite directly is enough to switch pictures.
TextureId UiImage::texture(const Renderer& renderer) const {
    if (sprite.empty()) return kNoTexture;
    // A missing name is looked up again each frame: the texture may be made later.
    if (cached_renderer_ != &renderer || cached_sprite_ != sprite || cached_texture_ == kNoTexture) {
        cached_renderer_ = &renderer;
        cached_sprite_ = sprite;
        cached_texture_ = renderer.find_texture(sprite);
        // The lookup of a missing name repeats on each call, so the flag keeps the log to one
        // warning per image.
        if (cached_texture_ == kNoTexture && !warned_missing_) {
            warned_missing_ = true;
            log::warn("Image '{}': no texture named '{}'; drawn as a plain rectangle", game_object().path(), sprite);
        }
    }
    return cached_texture_;
}

Rect UiImage::picture_rect(const Renderer& renderer) const {
    Rect r = rect();
    if (!preserveAspect) return r;
    const Vec2 ts = renderer.texture_size(texture(renderer));
    // Guards the divisions below; without a usable texture size or rect, the picture fills the
    // rect unchanged.
    if (ts.x <= 0.0f || ts.y <= 0.0f || r.w <= 0.0f || r.h <= 0.0f) return r;
    const float aspect = ts.x / ts.y;
    // A 200x100 texture has aspect 2. In a 300x100 rect (ratio 3) the width shrinks to 200 and x
    // moves by 50; in a 200x200 rect the height shrinks to 100 and y moves by 50.
    if (r.w / r.h > aspect) {
        const float w = r.h * aspect;
        r.x += (r.w - w) * 0.5f;
        r.w = w;
    } else {
        const float h = r.w / aspect;
        r.y += (r.h - h) * 0.5f;
        r.h = h;
    }
    return r;
}

void UiImage::draw(Renderer& renderer, const UiDrawContext& ctx) const {
    UiDraw d;
    d.rect = ctx.map(picture_rect(renderer));
    if (d.rect.w <= 0.0f || d.rect.h <= 0.0f) return;
    d.texture = texture(renderer);
    d.tint = draw_color(ctx.alpha);
    if (d.tint.a <= 0.0f) return;
    // fillAmount can be written without its setter, so it is clamped again here.
    d.fill = clamp01(fillAmount);
    if (d.fill <= 0.0f) return;
    d.fill_method = fillMethod;
    // Radial fills take their direction from fillClockwise and ignore fillOrigin; the other
    // methods reverse only when fillOrigin is 1.
    d.fill_reverse = fillMethod == FillMethod::Radial360 ? !fillClockwise : fillOrigin == 1;
    d.border = border;
    d.rotation = ui_layout_of(game_object()).rotation;
    renderer.draw_ui_image(d);
}

void UiText::draw(Renderer& renderer, const UiDrawContext& ctx) const {
    if (text.empty()) return;
    TextDraw d;
    d.text = text;
    const RectTransform::Layout& l = ui_layout_of(game_object());
    d.rect = ctx.map(l.screen_rect());
    // Texts shrink with their rect when a parent is scaled (pop-in tweens, pressed buttons).
    d.size = fontSize * ctx.scale * std::min(std::fabs(l.scale.x), std::fabs(l.scale.y));
    // The size uses the smaller axis scale by magnitude, so a mirrored scale of -1 keeps the text
    // visible, while a scale of 0 on either axis ends here.
    if (d.size <= 0.0f) return;
    d.bold = bold;
    d.color = draw_color(ctx.alpha);
    if (d.color.a <= 0.0f) return;
    // The anchor's number is split as row * 3 + column: 5 gives column 2 and row 1. Reordering
    // TextAnchor, HAlign or VAlign would break these casts.
    const int a = static_cast<int>(alignment);
    d.align = static_cast<HAlign>(a % 3);
    d.valign = static_cast<VAlign>(a / 3);
    d.wrap = wrap;
    if (outline) {
        d.outline = outlineWidth;
        d.outline_color = outlineColor;
        // The outline fades with the glyphs: an opaque outline on text at alpha 0.5 is drawn at
        // 0.5.
        d.outline_color.a *= d.color.a;
    }
    renderer.draw_text(d);
}

}  // namespace engine
