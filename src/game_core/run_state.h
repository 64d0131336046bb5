#pragma once
// The run the player is on (theme, level, race) and the rules that turn it into scenes and
// stored progress. One RunState per game world: the level map writes it, the level-complete
// screen advances it, the cat, the bot, the HUD and the result screens read it.
#include <string>
#include <string_view>

namespace engine {
class PreferenceStore;
class World;
}  // namespace engine

namespace game {

class RunState {
public:
    /// 1 "Forest", 2 "Cave", 3 "Snow", 4 "Lava"; 0 before the player chose one.
    int Themetag = 0;
    /// The level chosen inside that theme: 1..50 (51 after the last); 0 before a choice.
    int currentLevel = 0;
    /// The running level is a race against the bot.
    bool multiPlayerSelected = false;
    /// The theme of a level scene started on its own ("f3" from the command line), used
    /// while no theme was chosen.
    int started_theme = 0;
    /// A menu canvas is alive and carries this run: the three choices above are the
    /// player's. Without one a level works its run out from its scene and the stored levels.
    bool on_menu = false;

    /// The chosen theme, or else the theme of the level scene started on its own.
    int theme() const { return Themetag > 0 ? Themetag : started_theme; }
};

/// The world's run state (made empty on first use when the game provided none).
RunState& run_state(engine::World& world);

namespace run_rules {

inline constexpr int kThemeCount = 4;
inline constexpr int kLastLevel = 50;

/// The scene letter of a theme: 'f', 'c', 's', 'l'; '\0' for anything else.
char theme_letter(int theme);
/// The theme a level scene belongs to ("f3" -> 1, "L10" -> 4); 0 for other scenes.
int theme_of_scene(std::string_view scene);
/// The level-to-scene rule: scene number 1..10 of a level number (11 -> 1, 20 -> 10).
int scene_number(int levelNum);
/// The scene number of a level scene of that theme ("f3" -> 3 for Forest); 0 otherwise.
int scene_number_of(std::string_view scene, int theme);
/// The scene of a theme's level: "f1".."l10"; "f1" for an unknown theme.
std::string scene_of(int theme, int level);
/// Stores level as the theme's progress unless a higher level is stored: a stored level
/// never goes down (a replayed or raced level, or level 1 of the next theme after level
/// 50, must not take progress back). True when written.
bool store_level(engine::PreferenceStore& prefs, int theme, int level);

}  // namespace run_rules
}  // namespace game
