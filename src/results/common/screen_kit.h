#pragma once
// What the result screens share: the run they report on (from the menu canvas, or worked
// out alone when a level runs without it), the ways out of a level, the ad calls that may
// find no ad manager, and the small show/text/tween idioms of their elements.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "game_core/game_core.h"

#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Component;
class GameObject;
class PreferenceStore;
class UiText;
class World;
}  // namespace engine

namespace game {

class CatMovement;
class SoundManager;

namespace results {

/// The run a result screen reports on.
struct Run {
    int theme = 0;       ///< 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 none
    int level = 1;       ///< the level played (1..50; 51 after the last of a theme)
    bool race = false;   ///< a race against the bot
};

/// The run the player chose on the menus when there is one. A level started on its own
/// takes the theme of its scene and its level from the scene it is (for a level scene of
/// that theme) or else from the theme's stored level.
Run current_run(engine::World& world);
/// Writes the level (and theme) back to the world's run state.
void store_run(engine::World& world, const Run& run);

/// Coins, distance and diamonds of the run that just ended (0 without a cat or HUD).
struct Figures {
    int coins = 0;
    float distance = 0.0f;
    int diamonds = 0;
};
Figures run_figures(const engine::World& world);

engine::PreferenceStore* prefs_of(const engine::World& world);
SoundManager* sound(const engine::World& world);

void set_text(const engine::Ref<engine::UiText>& t, std::string s);
std::string text_of(const engine::Ref<engine::UiText>& t);

/// The world's tween manager (null without a tween system).
engine::TweenManager* tweens(engine::World& world);
/// Endless spin about z on unscaled time: +350 degrees every 0.2 s, each turn carrying on.
void spin(engine::World& world, engine::GameObject& o);
/// Endless breathing of the scale towards `to` and back, 0.5 s each way, unscaled.
void pulse(engine::World& world, engine::GameObject& o, float to = 0.8f);
/// Local z rotation tween (degrees), for the UI pictures that turn about their centre.
engine::TweenHandle tween_local_rotation(engine::TweenManager& tw, engine::GameObject& o, float to, float duration);

/// Shows an interstitial when an ad manager exists; otherwise nothing.
void show_interstitial(engine::World& world);
/// Asks for a rewarded video whose reward runs `reward`; without an ad manager the player
/// gets nothing and one line says so.
void show_rewarded(engine::World& world, const char* what, std::function<void()> reward);

/// Analytics page report.
void report_page(engine::World& world, const std::string& page);

/// The way back to the menu (the same door the HUD uses). False when the load could not
/// be queued.
bool back_to_menu(engine::World& world, MenuLink::Return page);
/// Runs on_failure when a scene load fails. Loads fail at the end of the frame they were
/// asked for, after the screen's own call returned: a screen that blocks its buttons while
/// it is being left must hear of the failure, or its buttons stay dead.
engine::Subscription on_load_failed(engine::World& world, std::function<void()> on_failure);
/// Queues a scene load; false (logged) when no scene has that name.
bool load_scene(engine::World& world, const std::string& name);

}  // namespace results
}  // namespace game
