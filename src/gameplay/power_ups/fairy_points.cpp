/*
 * Starts and ends the cat's fairy ride. The pick-up reacts to a trigger touch, the drop measures
 * its distance to the cat every frame; both check the cat's current power-up first.
 */
#include "gameplay/power_ups/fairy_points.h"

#include "engine/core/game_object.h"
#include "gameplay/cat/cat_movement.h"

namespace game {

void FairyPickUp::on_trigger_enter(engine::GameObject& other) {
    if (!other.compare_tag("Player")) return;
    if (CatMovement* cat = other.get_component<CatMovement>()) {
        if (cat->_powerUpType != powerUpType::FAIRY) cat->FairyPickUpTriggered();
    }
}

void FairyDrop::declare(engine::FieldTable<FairyDrop>& t) { t.field("radius", &FairyDrop::radius).unit("units").range(0, 1000); }

void FairyDrop::update() {
    CatMovement* cat = CatMovement::Instance(world());
    if (cat == nullptr || cat->_powerUpType != powerUpType::FAIRY) return;
    const engine::Vec3 d = cat->game_object().position() - game_object().position();
    // Squares are compared, which avoids a root, and z is ignored. With radius 3, an offset of (2,
    // 2) gives 8 against 9 and drops the cat.
    if (d.x * d.x + d.y * d.y <= radius * radius) cat->FairyDropTriggered();
}

}  // namespace game
