#pragma once
// Textures that slide on their sprite without the object moving: a menu-style backdrop that
// always drifts (ScrollBg), a level background that drifts with the game and stands still
// while the cat is carried back or rides a treadmill (ScrollingBackground), and a fall whose
// water or lava pours down (Waterfall).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace engine {
class SpriteRenderer;
}

namespace game {

/// Drifts its own sprite 0.005 texture widths per 1/60 s of real time: it keeps moving
/// under a pause (time scale 0), as a backdrop behind pages does.
class ScrollBg : public engine::Component {
public:
    ENGINE_COMPONENT(ScrollBg)

    static constexpr float kPerFrame = 0.005f;  ///< texture widths per 1/60 s

    engine::Ref<engine::SpriteRenderer> rend;  ///< its own renderer (found on the object when not set)

    static void declare(engine::FieldTable<ScrollBg>& t);
    void awake() override;
    void update() override;
};

class ScrollingBackground : public engine::Component {
public:
    ENGINE_COMPONENT(ScrollingBackground)

    float bgSpeed = 0.01f;                       ///< texture widths per second of game time, default 0.01, |v| <= 5
    engine::Ref<engine::SpriteRenderer> bgRend;  ///< the scrolled renderer (the object's own when not set)
    engine::Ref<engine::GameObject> Cam;         ///< the main camera's object, found when it starts

    static void declare(engine::FieldTable<ScrollingBackground>& t);
    void start() override;
    void update() override;

    /// Whether this frame's drift is held: the cat is rewinding or on a treadmill, or the
    /// camera rig stands still.
    bool held() const;
};

class Waterfall : public engine::Component {
public:
    ENGINE_COMPONENT(Waterfall)

    float speed = 1.2f;  ///< texture heights per second of game time, default 1.2, |v| <= 20

    static void declare(engine::FieldTable<Waterfall>& t);
    void awake() override;
    void update() override;

private:
    engine::SpriteRenderer* sprite_ = nullptr;
};

}  // namespace game
