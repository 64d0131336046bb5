#include "gameplay/power_ups/magent_collider.h"

#include "engine/core/game_object.h"
#include "gameplay/power_ups/coins_script.h"

namespace game {

void MagentCollider::on_trigger_enter(engine::GameObject& other) {
    if (!other.compare_tag("Coin")) return;
    engine::GameObject* owner = game_object().parent();
    if (owner == nullptr) return;
    // Coins that appeared after the cat was last enabled have no script and stay put.
    if (auto* coin = other.get_component<CoinsScript>()) coin->SetTarget(*owner);
}

}  // namespace game
