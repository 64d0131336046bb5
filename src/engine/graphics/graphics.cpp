/*
 * Adds the graphics component types to a ComponentRegistry; a new type needs its own line in the
 * function below.
 */
#include "engine/graphics/graphics.h"

#include "engine/scene/registry.h"

namespace engine {

void register_graphics_components(ComponentRegistry& registry) {
    registry.add<SpriteRenderer>();
    registry.add<Animator>();
    registry.add<ParticleEmitter>();
    registry.add<Camera>();
    registry.add<CameraRig2D>();
    registry.add<TextureScroll>();
}

}  // namespace engine
