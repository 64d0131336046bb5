#pragma once
// The power-up a runner or a special collectible carries (stored as a 32-bit integer).
namespace game {

enum class powerUpType : int { SHIELD = 0, MAGNET = 1, SPEEDSTER = 2, FAIRY = 3, SLOWMOTION = 4, NOPOWERUP = 5 };

constexpr const char* power_up_name(powerUpType t) {
    switch (t) {
        case powerUpType::SHIELD: return "SHIELD";
        case powerUpType::MAGNET: return "MAGNET";
        case powerUpType::SPEEDSTER: return "SPEEDSTER";
        case powerUpType::FAIRY: return "FAIRY";
        case powerUpType::SLOWMOTION: return "SLOWMOTION";
        case powerUpType::NOPOWERUP: return "NOPOWERUP";
    }
    return "NOPOWERUP";
}

}  // namespace game
