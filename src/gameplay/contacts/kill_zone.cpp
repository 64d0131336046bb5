/*
 * Hides its editing shape at start, then kills the cat when an object tagged Player collides with
 * it.
 */
#include "gameplay/contacts/kill_zone.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "gameplay/cat/cat_movement.h"

namespace game {

void KillZone::declare(engine::FieldTable<KillZone>& t) { t.field("MyMeshrenderer", &KillZone::MyMeshrenderer); }

void KillZone::start() {
    if (auto* r = MyMeshrenderer.get()) r->set_enabled(false);
}

void KillZone::on_collision_enter(const engine::Collision& c) {
    if (c.other == nullptr || !c.other->compare_tag("Player")) return;
    // The cat is looked up on the first hit and kept; the lookup runs again once the kept one
    // reports itself destroyed.
    if (NinjaScript == nullptr || NinjaScript->destroyed()) {
        engine::GameObject* player = world().find_with_tag("Player");
        NinjaScript = player ? player->get_component<CatMovement>() : nullptr;
    }
    if (NinjaScript) NinjaScript->NinjaDies();
}

}  // namespace game
