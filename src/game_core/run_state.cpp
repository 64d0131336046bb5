/*
 * Provides the world's RunState and the rules that map a theme and level to a scene name and back,
 * and that store progress. The mapping back yields only the scene number, because levels ten apart
 * share a scene.
 */
#include "game_core/run_state.h"

#include "engine/base/log.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "persistence/persistence.h"

#include <array>
#include <cctype>

namespace game {

RunState& run_state(engine::World& world) { return world.ensure_service<RunState>(); }

namespace run_rules {

namespace {
// Ordered by theme number: theme 1 is the first letter.
constexpr std::array<char, kThemeCount> kLetters{'f', 'c', 's', 'l'};
}

char theme_letter(int theme) {
    if (theme < 1 || theme > kThemeCount) return '\0';
    return kLetters[static_cast<std::size_t>(theme - 1)];
}

int theme_of_scene(std::string_view scene) {
    // The digit check keeps a scene such as "credits" from counting as a Cave level because of its
    // first letter.
    if (scene.size() < 2 || !std::isdigit(static_cast<unsigned char>(scene[1]))) return 0;
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(scene[0])));
    for (int t = 1; t <= kThemeCount; ++t) {
        if (theme_letter(t) == c) return t;
    }
    return 0;
}

int scene_number(int levelNum) {
    if (levelNum < 1) {
        // No scene 0 exists; a level number this low is a bug upstream, not a reason to fail.
        engine::log::warn("MainMenu: level {} has no scene; scene 1 is used", levelNum);
        return 1;
    }
    if (levelNum < 11) return levelNum;
    // Level 37 gives 7; level 20 leaves 0, which stands for scene 10.
    const int n = levelNum % 10;
    return n == 0 ? 10 : n;
}

int scene_number_of(std::string_view scene, int theme) {
    // Theme 0 is refused separately, since a scene that is no level also yields 0 and would match
    // it.
    if (theme_of_scene(scene) != theme || theme == 0) return 0;
    int n = 0;
    for (std::size_t i = 1; i < scene.size(); ++i) {
        if (!std::isdigit(static_cast<unsigned char>(scene[i]))) return 0;
        n = n * 10 + (scene[i] - '0');
        // Leaving at the first value above 10 also keeps a long run of digits from overflowing n.
        if (n > 10) return 0;
    }
    return n;
}

std::string scene_of(int theme, int level) {
    const char letter = theme_letter(theme);
    if (letter == '\0') return "f1";
    return std::string(1, letter) + std::to_string(scene_number(level));
}

bool store_level(engine::PreferenceStore& prefs, int theme, int level) {
    const std::string_view key = keys::theme_key(theme);
    if (key.empty()) return false;
    const bool stored = prefs.has(key);
    const std::int32_t before = stored ? prefs::level(prefs, key) : 0;
    // An equal level is written again and returns true: with 12 stored, 9 is refused and 12 is
    // accepted.
    if (stored && level < before) {
        engine::log::info("{} stays at level {} (level {} is being played)", key, before, level);
        return false;
    }
    prefs.set_int(key, level);
    return true;
}

}  // namespace run_rules
}  // namespace game
