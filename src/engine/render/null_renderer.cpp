/*
 * Serves headless runs by computing a letterboxed viewport once at construction and answering
 * capture requests with an empty image.
 */
#include "engine/render/null_renderer.h"

#include "engine/base/log.h"

namespace engine {

NullRenderer::NullRenderer(int output_width, int output_height)
    : viewport_(letterbox(output_width, output_height)) {}

Image NullRenderer::capture() {
    log::warn("Renderer: the null renderer keeps no pixels to capture");
    return {};
}

}  // namespace engine
