/*
 * Chooses the look of one runner as it awakes and hands it to the components that draw it. The
 * saved character index is the starting point, and the tag of the object two levels up decides
 * whether it is kept or shifted to a neighbour for the bot. The index is then bounded by the list
 * of frame prefixes, and the bounded value picks the scale, the animator's prefix and the first
 * sprite. The bot's draws share one generator, so it has to be seeded before the first of them.
 */
#include "gameplay/cat/character_enabler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/prefs/preference_store.h"
#include "gameplay/cat/cat_animator.h"
#include "game_core/game_core.h"
#include "persistence/persistence.h"

#include <algorithm>

namespace game {

void CharacterEnabler::declare(engine::FieldTable<CharacterEnabler>& t) {
    t.field("AnimControllers", &CharacterEnabler::AnimControllers)
        .field("ScaledLooks", &CharacterEnabler::ScaledLooks).range(0, 1000)
        .field("ScaledLookScale", &CharacterEnabler::ScaledLookScale).range(0.1, 1)
        .field("seed", &CharacterEnabler::seed)
        .field("Anim", &CharacterEnabler::Anim)
        .field("nametext", &CharacterEnabler::nametext)
        .field("charnumber", &CharacterEnabler::charnumber).min(0);
}

const std::vector<std::string>& CharacterEnabler::bot_names() {
    static const std::vector<std::string> names{"JACK", "JOHN", "Lee", "RAM", "Dev", "Bob", "Kim", "Joe"};
    return names;
}

// The distribution includes both of its ends, hence n - 1; n must be at least 1.
int CharacterEnabler::draw(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

void CharacterEnabler::awake() {
    // Two runners draw apart even from one run seed.
    const std::uint64_t run = world().random_seed() * 0xBF58476D1CE4E5B9ull + game_object().id();
    rng_.seed(seed != 0 ? static_cast<std::uint32_t>(seed) : static_cast<std::uint32_t>(run >> 32));
    const int count = static_cast<int>(AnimControllers.size());
    auto* prefs = world().service<engine::PreferenceStore>();
    const int chosen = prefs != nullptr ? prefs->get_int(keys::SelChar) : 0;
    charnumber = chosen;

    const bool race = run_state(world()).multiPlayerSelected;
    if (!race && nametext) nametext->set_active(false);

    engine::GameObject* parent = game_object().parent();
    engine::GameObject* root = parent != nullptr ? parent->parent() : nullptr;
    if (root != nullptr && root->compare_tag("AIBot")) {
        // The name is drawn before the character, so swapping the two draws would change both
        // results for a fixed seed.
        displayName = bot_names()[static_cast<std::size_t>(draw(static_cast<int>(bot_names().size())))];
        if (charnumber != 0) {
            // A chosen 5 gives the bot 4 or 6; with 20 looks, a chosen 19 that draws 20 falls back
            // to 18.
            charnumber = draw(2) == 1 ? chosen + 1 : chosen - 1;
            // Past the last character the bot takes the other neighbour, so it never looks
            // like the player.
            if (count > 1 && charnumber >= count) charnumber = chosen - 1;
        } else {
            // Character 0 has no lower neighbour, so the bot takes 1 or 2; with only two looks, a
            // 2 is clamped to 1 further down.
            charnumber = 1 + draw(2);
        }
    } else if (root != nullptr && root->compare_tag("Player")) {
        displayName = "You";
    }

    // Has to come before the clamp and the lookup below, which need at least one entry.
    if (count == 0) {
        engine::log::warn("CharacterEnabler on {}: no looks in the scene; the runner keeps its own", game_object().path());
        return;
    }
    if (charnumber < 0 || charnumber >= count) {
        engine::log::warn("CharacterEnabler on {}: character {} has no look; using {}", game_object().path(), charnumber,
                          std::clamp(charnumber, 0, count - 1));
        charnumber = std::clamp(charnumber, 0, count - 1);
    }

    // Tests the final index, after the bot's shift and the clamp, so a bot is scaled by its own
    // look and not by the player's.
    if (std::find(ScaledLooks.begin(), ScaledLooks.end(), charnumber) != ScaledLooks.end()) {
        const float s = ScaledLookScale;
        game_object().set_local_scale({s, s, s});
        game_object().set_local_position({0.0f, 0.0f, 0.0f});
    } else {
        game_object().set_local_scale({1.0f, 1.0f, 1.0f});
    }

    const std::string& prefix = AnimControllers[static_cast<std::size_t>(charnumber)];
    CatAnimator* anim = Anim ? Anim.get() : game_object().get_component<CatAnimator>();
    if (anim != nullptr) anim->framePrefix = prefix;
    // The first frame is drawn before the animator's first update.
    if (auto* sprite = game_object().get_component<engine::SpriteRenderer>()) sprite->sprite = prefix + "_run_0";
}

}  // namespace game
