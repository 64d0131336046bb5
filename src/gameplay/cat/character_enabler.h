#pragma once
// Gives a runner the look of a character: the player's cat the one chosen in the shop
// ("SelChar"), the race bot a neighbour of it in the shop's order. Sits on the runner's
// drawing object, two levels below the runner's root, next to its CatAnimator.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace game {

class CatAnimator;

class CharacterEnabler : public engine::Component {
public:
    ENGINE_COMPONENT(CharacterEnabler)

    // --- set in the scene --------------------------------------------------------------
    std::vector<std::string> AnimControllers;  ///< frame prefix per character index ("cat0".."cat19")
    std::vector<int> ScaledLooks{17, 19};      ///< characters whose drawing is shown scaled down
    float ScaledLookScale = 0.6f;              ///< local scale of those, default 0.6, 0.1..1
    int seed = 0;                              ///< bot draws; 0 = from the run's seed
    engine::Ref<CatAnimator> Anim;             ///< the animation controller; default this object's
    engine::Ref<engine::GameObject> nametext;  ///< name label above the runner (race mode only)

    // --- state -------------------------------------------------------------------------
    int charnumber = 0;       ///< character index used
    std::string displayName;  ///< what the label says: "You" or the bot's name

    static void declare(engine::FieldTable<CharacterEnabler>& t);
    void awake() override;

    /// The bot's names, drawn uniformly.
    static const std::vector<std::string>& bot_names();

private:
    int draw(int n);  // uniform in 0..n-1
    std::mt19937 rng_;
};

}  // namespace game
