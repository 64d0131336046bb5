#pragma once
// On every coin: once the cat's magnet has touched it, the coin closes in on its target
// each frame until the cat picks it up.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class CoinsScript : public engine::Component {
public:
    ENGINE_COMPONENT(CoinsScript)

    engine::Ref<engine::GameObject> Target;  ///< what the coin flies to; none until a magnet touches it

    static void declare(engine::FieldTable<CoinsScript>& t);
    void update() override;
};

}  // namespace game
