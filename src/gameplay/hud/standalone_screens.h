#pragma once
// The level's own stand-in for the result screens, for runs without them (the level
// validator's naive player, tests): the revive screen closes and revives the cat 1 s later
// as its button would, and the complete and failed screens show the run's figures.
#include "game_core/game_core.h"

namespace game {

class StandaloneScreens final : public ScreensLink {
public:
    void SaveMeOpened(CatMovement& cat) override;
    /// Writes the run's coins, distance and diamonds into "Panel/<Figure>/Value".
    void LcOpened(CatMovement& cat) override;
    void LfOpened(CatMovement& cat) override;
};

}  // namespace game
