#pragma once
// What the tool tells about the checked scenes: a Markdown table, one line per failure,
// summary.json, and the results as JSON for passing them between processes.
#include "chart.h"
#include "check_scene.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace levelcheck {

nlohmann::json to_json(const SceneResult& r);
/// The inverse of to_json; missing members keep their defaults.
SceneResult result_from_json(const nlohmann::json& j);

std::string markdown_table(const std::vector<SceneResult>& results);
/// "c3: two objects named End", one per cause of every failed scene.
std::vector<std::string> failure_lines(const std::vector<SceneResult>& results);
/// "f2: note: 3 warnings or errors while playing, first: ...", one per scene that logged any.
std::vector<std::string> note_lines(const std::vector<SceneResult>& results);
nlohmann::json summary_json(const std::vector<SceneResult>& results);
ChartEntry chart_entry(const SceneResult& r);

}  // namespace levelcheck
