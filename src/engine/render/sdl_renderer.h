#pragma once
// The SDL2 backend. It draws into a Window (vsync, GPU when there is one) or into an
// off-screen surface with SDL's software renderer, which needs no display: that is how
// headless runs take screenshots. The reference frame is letterboxed into the output, and
// texts are rasterised at the output's real scale so they stay sharp.
//
// Drawing is shaped for the software renderer, where any scaled or turned blit costs a whole
// intermediate picture: pictures are kept as copies at their size on the output and blitted
// 1:1 (background layers cut to their visible band, opaque rows copied, and drawn only above
// what a later layer hides; upright sprites; plain UI pictures), big turned UI pictures are
// turned by our own sampler at output size when their angle changes, repeats are culled to
// the view and plain rectangles are fills. A frame whose world and first UI items are those
// of the frames before (a frozen level under a veil) starts from a copy of their picture.
#include "engine/render/render.h"

#include <memory>

namespace engine {

class Window;

class SdlRenderer final : public Renderer {
public:
    /// Draws into the window; falls back to SDL's software renderer if no GPU one opens.
    explicit SdlRenderer(Window& window, bool vsync = true);
    /// Draws into an off-screen width x height surface.
    SdlRenderer(int width, int height);
    ~SdlRenderer() override;

    /// False when no SDL renderer could be made (the log says why); frames are then only recorded.
    bool ok() const;
    Viewport viewport() const override;
    Vec2 window_to_reference(Vec2 window_point) const override;
    Image capture() override;
    /// Rasterised texts held for reuse.
    std::size_t cached_texts() const;
    /// Leading items of the last frame (sprites, then UI) that came from the copy of a
    /// frame before rather than being drawn again; 0 when all were drawn.
    std::size_t reused_items() const;
    /// Turns waiting for the display's refresh on presenting on or off; false when the
    /// driver refuses (the old setting stays) or there is no window.
    bool set_vsync(bool on);

protected:
    void upload(TextureId id, const Image& image) override;
    void draw_frame(const Frame& frame) override;
    void discard(TextureId id) override;

private:
    /// Draws a frame into the current target without presenting it.
    void render(const Frame& frame);

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
