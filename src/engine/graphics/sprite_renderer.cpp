/*
 * Declares the sprite's fields with their units and ranges, and keeps the RenderSystem's draw list
 * in step with the component's enabled state. The drawing itself happens in RenderSystem, which
 * reads these fields every frame, so a changed value shows without registering again.
 */
#include "engine/graphics/sprite_renderer.h"

#include "engine/core/world.h"
#include "engine/graphics/render_system.h"

namespace engine {

void SpriteRenderer::declare(FieldTable<SpriteRenderer>& t) {
    t.field("sprite", &SpriteRenderer::sprite)
        .field("size", &SpriteRenderer::size).unit("units").range(0, 100000)
        .field("pivot", &SpriteRenderer::pivot)
        .field("color", &SpriteRenderer::color)
        .field("sortingLayer", &SpriteRenderer::sortingLayer).range(-1000, 1000)
        .field("order", &SpriteRenderer::order)
        .field("flipX", &SpriteRenderer::flipX)
        .field("flipY", &SpriteRenderer::flipY)
        .field("uvOffset", &SpriteRenderer::uvOffset)
        .field("uvScale", &SpriteRenderer::uvScale)
        .field("parallax", &SpriteRenderer::parallax).range(0, 1);
}

}  // namespace engine

namespace engine {

void SpriteRenderer::on_enable() {
    // A world may have no RenderSystem; the sprite is then simply not listed.
    if (auto* rs = world().system<RenderSystem>()) rs->add(this);
}

void SpriteRenderer::on_disable() {
    // The system holds a raw pointer, so the entry has to go when the component is disabled.
    if (auto* rs = world().system<RenderSystem>()) rs->remove(this);
}

}  // namespace engine
