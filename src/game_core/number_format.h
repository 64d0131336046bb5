#pragma once
// Run time and distance are shown as whole numbers, halves to the even neighbour
// (2.5 -> "2", 3.5 -> "4", -2.5 -> "-2").
#include <string>

namespace game {

long round_half_even(double v);
std::string whole_number_text(double v);

}  // namespace game
