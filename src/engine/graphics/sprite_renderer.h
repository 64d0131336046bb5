#pragma once
// Draws one texture at its object's world placement. The object's scale multiplies size and
// a negative scale mirrors the picture (y scale -1 draws it upside down).
#include "engine/core/component.h"
#include "engine/graphics/texture_name.h"
#include "engine/scene/fields.h"

#include <string>

namespace engine {

class SpriteRenderer : public Component {
public:
    ENGINE_COMPONENT(SpriteRenderer)

    TextureName sprite;                 ///< texture name; empty draws nothing
    Vec2 size{1.0f, 1.0f};              ///< world units before object scale
    Vec2 pivot{0.5f, 0.5f};             ///< point of the picture at the object's position, 0..1
    Color color;                        ///< tint, default white
    int sortingLayer = 0;               ///< lower layers draw first (backgrounds < 0)
    int order = 0;                      ///< order inside the layer
    bool flipX = false;
    bool flipY = false;
    Vec2 uvOffset;                      ///< texture offset in texture widths (scrolling)
    Vec2 uvScale{1.0f, 1.0f};           ///< >1 repeats the texture (tiling)
    float parallax = 1.0f;              ///< 1 moves with the world; 0.2 stays nearly fixed to the camera

    static void declare(FieldTable<SpriteRenderer>& t);
    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
