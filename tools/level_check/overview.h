#pragma once
// The overview picture of one level: the whole course from start to finish as a schematic,
// cut into stacked rows, with the solution's path, its taps, where runs died, a legend and
// a title carrying the level's figures.
#include "level_map.h"

#include "engine/render/image.h"

#include <optional>
#include <string>
#include <vector>

namespace levelcheck {

class CanvasText;

// About 9 px a metre keeps a 1.5 m gap and a coin row readable in a picture that still fits
// a screen's width a row at a time.
inline constexpr float kPxPerMetre = 9.0f;
// A row holds at most this much of the level (rows come out between half and all of it).
inline constexpr float kMaxRowMetres = 190.0f;

struct OverviewData {
    std::string scene;
    std::string theme;
    std::vector<std::string> figures;  ///< the level's figures for the title, a phrase each
    std::vector<std::string> failures;
    bool passed = false;
    LevelMap map;
    std::vector<engine::Vec2> path;          ///< the solution's cat, one point a frame
    std::vector<engine::Vec2> taps;          ///< where the cat was on each tap's frame
    std::vector<engine::Vec2> deaths;        ///< where the solution died
    std::vector<engine::Vec2> naive_deaths;  ///< where the naive player died
    std::optional<engine::Vec2> naive_stop;  ///< the furthest the naive player got, when it did not finish
};

struct RowSpan {
    float x0 = 0.0f;
    float x1 = 0.0f;
};

/// The level's stretch [x0, x1] cut into equal rows of at most kMaxRowMetres.
std::vector<RowSpan> overview_rows(float x0, float x1);

engine::Image draw_overview(const OverviewData& data, CanvasText& text);

}  // namespace levelcheck
