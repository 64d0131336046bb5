#pragma once
// A spiked wheel that turns `Speed` full turns every second, linearly, starting each cycle
// over from where it began (a tween that loops forever).
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class SpikeWheel : public engine::Component {
public:
    ENGINE_COMPONENT(SpikeWheel)

    /// Seconds per tween cycle (the tweening library's default duration).
    static constexpr float kCycleSeconds = 1.0f;

    float Speed = 0.0f;  ///< full turns per cycle; negative turns clockwise

    static void declare(engine::FieldTable<SpikeWheel>& t) { t.field("Speed", &SpikeWheel::Speed).unit("turns").range(-100, 100); }

    void start() override;
};

}  // namespace game
