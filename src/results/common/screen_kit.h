#pragma once
// What the result screens share: the run they report on (from the menu canvas, or worked
// out alone when a level runs without it), the ways out of a level, the ad calls that may
// find no ad manager, and the small show/text/tween idioms of their elements.
#include "engine/core/ref.h"
#include "engine/tween/tween.h"
#include "menus/main_menu/main_menu.h"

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

/// The run from the menu canvas when there is one. A level started on its own takes its
/// theme from the level links and its level from the scene it is (for a level scene of that
/// theme) or else from the theme's stored level.
Run current_run(engine::World& world);
/// Writes the level (and theme) back to the menu canvas, or to the level links alone.
void store_run(const Run& run);

/// The level-to-scene rule: "f1".."l10"; "f1" for an unknown theme.
std::string scene_of(int theme, int level);

/// Coins, distance and diamonds of the run that just ended (0 without a cat or HUD).
struct Figures {
    int coins = 0;
    float distance = 0.0f;
    int diamonds = 0;
};
Figures run_figures();

engine::PreferenceStore* prefs_of(const engine::World& world);
SoundManager* sound();

void show(const engine::Ref<engine::GameObject>& o, bool on);
bool shown(const engine::Ref<engine::GameObject>& o);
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
void show_interstitial();
/// Asks for a rewarded video whose reward runs `reward`; without an ad manager the player
/// gets nothing and one line says so.
void show_rewarded(const char* what, std::function<void()> reward);

/// Analytics page report.
void report_page(const std::string& page);

/// The way back to the menu canvas. Without a canvas (a level started on its own) this
/// loads "MainMenu", whose canvas then opens on its start page.
void back_to_menu(engine::World& world, MainMenu::Return page);
/// Queues a scene load; false (logged) when no scene has that name.
bool load_scene(engine::World& world, const std::string& name);

}  // namespace results
}  // namespace game
