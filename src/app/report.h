#pragma once
// The headless run's JSON report and its one-paragraph summary. Readers ignore members
// they do not know, so later subsystems add members here.
#include <nlohmann/json.hpp>

#include <string>

namespace app {

class Game;

nlohmann::json build_report(Game& game);
std::string build_summary(Game& game);

}  // namespace app
