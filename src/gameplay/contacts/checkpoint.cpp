/*
 * Turns a trigger entry into a restart point. When the player enters, this object is handed to the
 * cat's movement, the flags are swapped and the effect loaded in start() is spawned; when the bot
 * enters, only its own checkpoint is set, so the flags show the player's progress alone.
 */
#include "gameplay/contacts/checkpoint.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "gameplay/cat/cat_movement.h"
#include "game_core/game_core.h"

namespace game {

void Checkpoint::declare(engine::FieldTable<Checkpoint>& t) {
    t.field("MyMeshrenderer", &Checkpoint::MyMeshrenderer)
        .field("RedFlag", &Checkpoint::RedFlag).required()
        .field("GreenFlag", &Checkpoint::GreenFlag).required();
}

void Checkpoint::start() {
    if (auto* r = MyMeshrenderer.get()) r->set_enabled(false);
    if (auto* res = world().service<engine::Resources>()) Effect = res->get<engine::Prefab>("StarEffects");
}

void Checkpoint::on_trigger_enter(engine::GameObject& other) {
    // No earlier visit is remembered, so another entry by the player runs this whole block again.
    if (other.compare_tag("Player")) {
        if (SoundManager::Instance(world())) SoundManager::Instance(world())->CheckPointSound();
        if (auto* cat = other.get_component<CatMovement>()) cat->ReachCheckpoint(game_object());
        if (auto* red = RedFlag.get()) red->set_active(false);
        if (auto* green = GreenFlag.get()) green->set_active(true);
        auto* scenes = world().service<engine::SceneManager>();
        if (scenes != nullptr && Effect) {
            scenes->instantiate(*Effect, game_object().position(), game_object().rotation_z());
        }
    }
    if (other.compare_tag("AIBot")) links(world()).bot->SetActiveCheckpoint(game_object());
}

}  // namespace game
