#include "gameplay/power_ups/coins_script.h"

#include "engine/core/game_object.h"
#include "engine/time/clock.h"

#include <algorithm>

namespace game {

void CoinsScript::declare(engine::FieldTable<CoinsScript>& t) { t.field("Target", &CoinsScript::Target); }

void CoinsScript::update() {
    const engine::GameObject* target = Target.get();
    if (target == nullptr) return;
    const engine::Vec3 p = game_object().position();
    const float k = std::min(1.0f, 20.0f * clock().delta());
    game_object().set_position(p + (target->position() - p) * k);
}

}  // namespace game
