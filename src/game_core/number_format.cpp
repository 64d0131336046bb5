#include "game_core/number_format.h"

#include <cmath>

namespace game {

long round_half_even(double v) {
    if (!std::isfinite(v)) return 0;
    // By hand rather than through the rounding mode: switching modes costs more than the
    // HUD can spend every frame.
    double whole = std::floor(v);
    const double rest = v - whole;
    if (rest > 0.5 || (rest == 0.5 && std::fmod(whole, 2.0) != 0.0)) whole += 1.0;
    return static_cast<long>(whole);
}

std::string whole_number_text(double v) { return std::to_string(round_half_even(v)); }

}  // namespace game
