#pragma once
// On every coin: once the cat's magnet has touched it, the coin closes in on its target
// each frame until the cat picks it up.
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/time/routine.h"

namespace game {

class CoinsScript : public engine::Component {
public:
    ENGINE_COMPONENT(CoinsScript)

    engine::Ref<engine::GameObject> Target;  ///< what the coin flies to; none until a magnet touches it

    static void declare(engine::FieldTable<CoinsScript>& t);
    void start() override;

    /// Sets the target; from then on the coin moves every frame while the target lives.
    /// (A level holds many coins and few ever fly: only a flying coin costs a frame call.)
    void SetTarget(engine::GameObject& target);

private:
    engine::Routine Fly();
    bool flying_ = false;
};

}  // namespace game
