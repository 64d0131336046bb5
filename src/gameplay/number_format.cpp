#include "gameplay/number_format.h"

#include <cfenv>
#include <cmath>

namespace game {

long round_half_even(double v) {
    if (!std::isfinite(v)) return 0;
    // nearbyint honours the rounding mode; the default mode is to-nearest-even.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    std::fesetround(saved);
    return static_cast<long>(r);
}

std::string whole_number_text(double v) { return std::to_string(round_half_even(v)); }

}  // namespace game
