#pragma once
// An eagle that swoops on the cat and carries it off. It starts 10 units behind and 10
// above the cat and flies at it; as soon as it is within Offset.y above the cat (only the
// height counts) it grabs the cat, hangs it 2 units below, flies right with it for 3 s,
// lets go, and disappears 2 s after that. While held the cat has no collider, no gravity,
// no control and no animation.
//
// The eagle never disappears with the cat still hanging from it, and a cat grabbed again
// after the release is let go the same way after the same hold.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class CatMovement;

class Eagle : public engine::Component {
public:
    ENGINE_COMPONENT(Eagle)

    /// Where the eagle starts, relative to the cat (subtracted from its position).
    static constexpr engine::Vec3 kStartOffset{10.0f, -10.0f, 0.0f};
    /// The point it flies at, relative to the cat.
    static constexpr engine::Vec3 kAimOffset{0.0f, 2.0f, 0.0f};
    /// Where the held cat hangs, relative to the eagle.
    static constexpr engine::Vec3 kHangOffset{0.0f, -2.0f, 0.0f};
    /// Each carrying frame flies towards the eagle's position plus this...
    static constexpr engine::Vec3 kCarryStep{10.0f, 0.75f, 0.0f};
    /// ...by this fraction per second of frame time.
    static constexpr float kCarryRate = 5.0f;
    /// Seconds a grabbed cat is held before it is let go.
    static constexpr float kHoldSeconds = 3.0f;
    /// Seconds from letting go to the eagle's removal.
    static constexpr float kLeaveSeconds = 2.0f;

    engine::Ref<engine::GameObject> Player;  ///< the cat (found by the tag "Player" at start)
    float StepTime = 0.0f;                   ///< approach speed, units/s, >= 0
    engine::Vec3 Offset;                     ///< only y is used: the grab height above the cat, units
    bool Iscatch = false;                    ///< the cat has been grabbed
    bool ismove = true;                      ///< the eagle may still carry the cat

    static void declare(engine::FieldTable<Eagle>& t);

    void start() override;
    void update() override;

    /// Lets the cat go (if it hangs from the eagle), stops the eagle and schedules its removal.
    void StopMoving();
    /// Removes the eagle, letting the cat go first if it still hangs from it.
    void DestroyObject();

    /// Whether the cat hangs from the eagle right now.
    bool holding() const;

private:
    void grab(CatMovement& cat);
    void release();
    /// The hold ordered for a cat grabbed again after a release is over.
    void release_regrab();

    engine::Ref<CatMovement> cat_;
    float cat_gravity_ = 1.0f;         // the cat's gravity scale when grabbed, given back on release
    bool regrab_release_due_ = false;  // a release is scheduled for a cat grabbed after ismove ended
    bool idle_ = true;                 // set false once start found the cat
};

}  // namespace game
