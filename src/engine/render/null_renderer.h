#pragma once
// A renderer without a window or pixels, for headless runs and tests: it sorts and records
// every frame like the others (see Renderer::last_frame) and draws nothing.
#include "engine/render/render.h"

namespace engine {

class NullRenderer final : public Renderer {
public:
    /// The output size only shapes the viewport (letterbox) it reports.
    explicit NullRenderer(int output_width = kReferenceWidth, int output_height = kReferenceHeight);

    Viewport viewport() const override { return viewport_; }
    /// Always empty: nothing is rasterised.
    Image capture() override;

protected:
    void upload(TextureId, const Image&) override {}
    void draw_frame(const Frame&) override {}

private:
    Viewport viewport_;
};

}  // namespace engine
