/*
 * Plays a stored input script in a second Game and lets the caller read the cat's pose from it.
 * start() builds and boots that game from the host's folders and frame time, then hands it to a
 * GameReplay, which owns it from then on. Each step() advances it by one virtual frame, and pose()
 * reads whatever state that frame left.
 */
#include "app/ghost_host.h"

#include "app/game.h"
#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "gameplay/gameplay.h"
#include "persistence/persistence.h"

namespace app {

namespace {

class GameReplay : public game::GhostReplay {
public:
    explicit GameReplay(std::unique_ptr<Game> game) : game_(std::move(game)) {}

    void step() override { game_->step(); }

    std::optional<engine::Vec3> cat_position() const override {
        const game::CatMovement* cat = game::CatMovement::Instance(game_->world());
        if (cat == nullptr) return std::nullopt;
        return cat->game_object().position();
    }

    // Empty while the replay's world has no cat. Position falls back to the cat's own object, and
    // the sprite fields keep their defaults, when the "Visual/Sprite" child or its renderer is
    // absent.
    std::optional<game::GhostPose> pose() const override {
        const game::CatMovement* cat = game::CatMovement::Instance(game_->world());
        if (cat == nullptr) return std::nullopt;
        game::GhostPose p;
        p.position = cat->game_object().position();
        // A negative vertical scale is how a flipped cat shows, so -1 gives true and 1 gives
        // false.
        p.upside_down = cat->game_object().local_scale().y < 0.0f;
        p.finished = cat->finished();
        if (engine::GameObject* look = cat->game_object().find_child("Visual/Sprite")) {
            p.position = look->position();
            if (const auto* s = look->get_component<engine::SpriteRenderer>()) {
                p.sprite = s->sprite;
                p.flip_x = s->flipX;
                p.size = s->size;
            }
        }
        return p;
    }

private:
    std::unique_ptr<Game> game_;
};

}  // namespace

std::unique_ptr<game::GhostReplay> GhostGameHost::start(const std::string& scene, engine::InputScript script) {
    GameConfig cfg;
    cfg.assets_dir = config_.assets_dir;
    cfg.extra_scene_dirs = config_.extra_scene_dirs;
    cfg.frame_time = config_.frame_time;
    cfg.online = false;   // a replay asks no server anything
    cfg.ghosts = false;   // and has no ghost of its own
    // cfg.data_dir stays empty, so this game keeps its preferences in memory and the look copied
    // below goes into its own store, not the player's.
    auto game = std::make_unique<Game>(std::move(cfg));
    if (prefs_ != nullptr && prefs_->has(game::keys::SelChar)) {
        game->prefs().set_int(game::keys::SelChar, prefs_->get_int(game::keys::SelChar));
    }
    game->world().set_rendering(false);
    game->set_input_script(std::move(script));
    // A game whose scene fails to load would still run on an error screen, so it is dropped here
    // and the caller gets null.
    if (!game->boot(scene)) {
        engine::log::warn("ghost: the replay of '{}' does not load; no ghost", scene);
        return nullptr;
    }
    return std::make_unique<GameReplay>(std::move(game));
}

}  // namespace app
