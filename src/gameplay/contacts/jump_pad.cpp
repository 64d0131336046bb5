/*
 * Hands the pad's force and speed factor to the runner that enters its trigger: the cat through
 * its world instance, the bot through the level links. Objects with other tags pass without
 * effect.
 */
#include "gameplay/contacts/jump_pad.h"

#include "engine/core/game_object.h"
#include "gameplay/cat/cat_movement.h"
#include "game_core/game_core.h"

namespace game {

void JumpPad::declare(engine::FieldTable<JumpPad>& t) {
    t.field("JumpForce", &JumpPad::JumpForce).unit("units/s").range(0, 200).field("Speed", &JumpPad::Speed).range(0, 10);
}

void JumpPad::on_trigger_enter(engine::GameObject& other) {
    if (other.compare_tag("Player")) {
        if (CatMovement* cat = CatMovement::Instance(world())) cat->OnJumpPad(JumpForce, Speed);
    } else if (other.compare_tag("AIBot")) {
        links(world()).bot->OnJumpPad(JumpForce, Speed);
    }
}

}  // namespace game
