#pragma once
// A highlight that follows the pointer (Gyzmo), and the circle it draws (HighlightCircle):
// the stand-in for a circle shader, read through the same three values "_Radius",
// "_SourceX" and "_SourceY", drawn as a glowing ring sprite that breathes on real time so
// it stays alive while the game is frozen under a tutorial page.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string_view>

namespace engine {
class SpriteRenderer;
}

namespace game {

class HighlightCircle : public engine::Component {
public:
    ENGINE_COMPONENT(HighlightCircle)

    float _Radius = 0.5f;   ///< ring radius, world units, default 0.5, >= 0
    float _SourceX = 0.0f;  ///< ring centre, world units
    float _SourceY = 0.0f;
    float pulse = 0.08f;    ///< share of the radius the ring breathes by, default 0.08, 0..0.5

    static void declare(engine::FieldTable<HighlightCircle>& t);
    void awake() override;
    void late_update() override;

    /// Sets one of the shader values by name; false (and a log line, once) for another name.
    bool set_float(std::string_view name, float value);

private:
    engine::SpriteRenderer* sprite_ = nullptr;
    bool warned_ = false;
};

class Gyzmo : public engine::Component {
public:
    ENGINE_COMPONENT(Gyzmo)

    float Radius = 1.0f;                        ///< circle diameter, world units, default 1, >= 0
    engine::Ref<engine::GameObject> TargetCircle;  ///< carries the HighlightCircle
    engine::Ref<engine::GameObject> lupe;          ///< follows the highlight (optional)
    /// Follow the pointer (default); off, the highlight stays where the scene put it (a
    /// tutorial page circling the thing it teaches).
    bool followPointer = true;

    static void declare(engine::FieldTable<Gyzmo>& t);
    void update() override;
};

}  // namespace game
