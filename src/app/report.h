#pragma once
// The headless run's JSON report and its one-paragraph summary. Readers ignore members
// they do not know, so later subsystems add members here.
#include <nlohmann/json.hpp>

#include <string>

namespace app {

class Game;

nlohmann::json build_report(Game& game);
std::string build_summary(Game& game);
/// The report as written to its file: indented JSON and a newline. Stored strings come from
/// outside (a preference file another program wrote), so bytes that are not UTF-8 are
/// written as U+FFFD instead of failing the dump.
std::string report_text(const nlohmann::json& report);

}  // namespace app
