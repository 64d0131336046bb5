#pragma once
// Slides the texture of the object's sprite: a moving surface (falling water, lava, belts)
// without moving the object. On scaled time, so it stops with the game.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {

class SpriteRenderer;

class TextureScroll : public Component {
public:
    ENGINE_COMPONENT(TextureScroll)

    Vec2 speed{0.0f, 1.0f};  ///< texture widths/heights per second, default (0, 1), each |v| <= 20

    static void declare(FieldTable<TextureScroll>& t);
    void awake() override;
    void update() override;

private:
    SpriteRenderer* sprite_ = nullptr;
};

}  // namespace engine
