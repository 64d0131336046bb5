#pragma once
// Where a fairy ride starts and ends. The pick-up is a trigger the cat runs into; the drop
// is a point the riding cat reaches, tested by distance, since the cat's collider is off
// during the ride.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class FairyPickUp : public engine::Component {
public:
    ENGINE_COMPONENT(FairyPickUp)

    void on_trigger_enter(engine::GameObject& other) override;
};

class FairyDrop : public engine::Component {
public:
    ENGINE_COMPONENT(FairyDrop)

    float radius = 1.5f;  ///< the ride ends once the cat is this close, units, default 1.5

    static void declare(engine::FieldTable<FairyDrop>& t);
    void update() override;
};

}  // namespace game
