#pragma once
// What the UI draws: pictures (UiImage, scene type "Image") and texts (UiText, scene type
// "Text"). Both fill their object's layout rect (see rect_transform.h) and draw in hierarchy
// order, so later siblings cover earlier ones. The C++ names carry a Ui prefix because
// engine::Image is the renderer's pixel canvas.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/render/render.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_types.h"

#include <string>

namespace engine {

/// How the UI system hands a graphic to the renderer: the CanvasGroup alpha above it and a
/// drawing-only uniform scale (press feedback) as screen = offset + scale * layout point.
struct UiDrawContext {
    float alpha = 1.0f;
    Vec2 offset;
    float scale = 1.0f;

    Rect map(Rect r) const { return {offset.x + r.x * scale, offset.y + r.y * scale, r.w * scale, r.h * scale}; }
};

/// Base of drawable UI elements: a colour, whether the element takes the pointer, and the
/// tint a Selectable pushes onto its target graphic.
class Graphic : public Component {
public:
    Graphic() { add_role(ui_role::kGraphic); }
    Color color;  ///< colour (texture tint for images), default white

    /// Takes the pointer: blocks what is below and counts for "pointer over UI".
    virtual bool raycast_target() const = 0;
    Rect rect() const { return ui_rect_of(game_object()); }
    /// Colour as drawn: color x state tint; alpha x state alpha x group alpha.
    Color draw_color(float group_alpha = 1.0f) const;
    /// Set by the Selectable that targets this graphic (normal / pressed / disabled tint).
    void set_state_tint(Color c) { state_tint_ = c; }
    Color state_tint() const { return state_tint_; }
    /// Set by a Toggle on its checkmark: 0 hides it without touching enabled or active.
    void set_state_alpha(float a) { state_alpha_ = a; }
    float state_alpha() const { return state_alpha_; }

    /// Emits the renderer's calls for this element.
    virtual void draw(Renderer& renderer, const UiDrawContext& ctx) const = 0;

private:
    Color state_tint_;
    float state_alpha_ = 1.0f;
};

class UiImage : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";
    const char* type_name() const override { return kTypeName; }
    // Scene name differs from the class name; the frame hooks are worked out as usual.
    unsigned frame_hooks() const override { return ::engine::detail::frame_hooks_of(*this); }

    std::string sprite;                            ///< texture name; empty draws a plain colour rect
    float fillAmount = 1.0f;                       ///< shown part of the picture, default 1, 0..1
    FillMethod fillMethod = FillMethod::Horizontal;  ///< how the fill cuts: horizontal, vertical, radial360
    int fillOrigin = 0;                            ///< start side: horizontal 0 left, 1 right; vertical 0 bottom, 1 top (radial starts at the top)
    bool fillClockwise = true;                     ///< radial fill direction, default clockwise
    float border = -1.0f;                          ///< nine-slice border, texture px; default -1 = the texture's own, 0 stretches
    bool preserveAspect = false;                   ///< fit the texture's aspect inside the rect (centred), default false
    bool raycastTarget = true;                     ///< blocks the pointer, default true

    static void declare(FieldTable<UiImage>& t);
    bool raycast_target() const override { return raycastTarget; }
    void draw(Renderer& renderer, const UiDrawContext& ctx) const override;

    void set_fill_amount(float f) { fillAmount = clamp01(f); }
    /// The rect the picture covers: rect(), narrowed to the texture's aspect with preserveAspect.
    Rect picture_rect(const Renderer& renderer) const;

private:
    TextureId texture(const Renderer& renderer) const;
    // Texture ids are looked up once per name, not per frame.
    mutable std::string cached_sprite_;
    mutable const Renderer* cached_renderer_ = nullptr;
    mutable TextureId cached_texture_ = kNoTexture;
    mutable bool warned_missing_ = false;
};

class UiText : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";
    const char* type_name() const override { return kTypeName; }
    // Scene name differs from the class name; the frame hooks are worked out as usual.
    unsigned frame_hooks() const override { return ::engine::detail::frame_hooks_of(*this); }

    std::string text;                                   ///< UTF-8 text; '\n' breaks lines
    float fontSize = 24.0f;                             ///< glyph size at reference scale, px, default 24 (body)
    bool bold = false;                                  ///< bold face, default false
    TextAnchor alignment = TextAnchor::MiddleCenter;    ///< placement in the rect, default middleCenter
    bool wrap = true;                                   ///< breaks lines at the rect's width, default true
    bool outline = false;                               ///< outline around the glyphs, default false
    float outlineWidth = 2.0f;                          ///< outline thickness, reference px, default 2
    Color outlineColor{0.0f, 0.0f, 0.0f, 1.0f};         ///< outline colour, default black
    bool raycastTarget = false;                         ///< labels let the pointer through by default

    static void declare(FieldTable<UiText>& t);
    bool raycast_target() const override { return raycastTarget; }
    void draw(Renderer& renderer, const UiDrawContext& ctx) const override;

    void set_text(std::string t) { text = std::move(t); }
};

}  // namespace engine
