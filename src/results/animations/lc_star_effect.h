#pragma once
// The star of the level-complete screen: turns at a steady rate and, when slow enough,
// flashes with a chime every 3 s.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class LcStarEffect : public engine::Component {
public:
    ENGINE_COMPONENT(LcStarEffect)

    /// Degrees turned per 1/60 s of game time, and the first flash's delay in seconds; 3 or
    /// more spins without flashing. Default 1.
    float Speed = 1.0f;

    static constexpr float kFlashSlowest = 3.0f;   ///< Speed from which the star never flashes
    static constexpr float kFlashEvery = 3.0f;     ///< seconds between flashes
    static constexpr float kFlashLength = 1.0f;    ///< seconds the picture shows

    static void declare(engine::FieldTable<LcStarEffect>& t);
    void start() override;
    void update() override;

    void SpriteEnable();
    void SpriteDisable();
};

}  // namespace game
