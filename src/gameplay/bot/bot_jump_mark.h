#pragma once
// What a "JumpColliders" mark asks of the race bot. A mark without one is a full jump; with
// one it is a jump held for a number of physics steps (the level's solution needs short hops
// as well as long ones; the bot's jumps go on holding that long until the next mark), or, inside a reverse-gravity zone, a flip to the ceiling or back to
// the floor. A flip mark names the way it wants the bot to run, so a bot the player's tap has
// flipped already is left alone.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

namespace game {

class BotJumpMark : public engine::Component {
public:
    ENGINE_COMPONENT(BotJumpMark)

    /// The jump budget lasts ten physics steps; a full jump holds all of them.
    static constexpr int kFullHold = 10;

    int hold = kFullHold;  ///< physics steps the jump is held after take-off, 0..10
    int flip = 0;          ///< 0: a jump; 1: flip to run on the ceiling; -1: flip back to the floor

    static void declare(engine::FieldTable<BotJumpMark>& t) {
        t.field("hold", &BotJumpMark::hold).range(0, kFullHold).field("flip", &BotJumpMark::flip).range(-1, 1);
    }
};

}  // namespace game
