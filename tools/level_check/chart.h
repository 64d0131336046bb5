#pragma once
// One picture comparing the checked levels in order: length, hazards and platforms, and
// the naive player's deaths, over a band of theme colours.
#include "engine/render/image.h"

#include <string>
#include <vector>

namespace levelcheck {

class CanvasText;

struct ChartEntry {
    std::string scene;
    std::string theme;
    double length_s = 0.0;  ///< 0 when the solution did not finish
    int hazards = 0;
    int platforms = 0;
    int naive_deaths = 0;
    bool naive_finished = false;
    bool passed = false;
};

engine::Image draw_chart(const std::vector<ChartEntry>& entries, CanvasText& text);

/// A round step for about `ticks` axis divisions up to max (1, 2 or 5 times a power of ten).
double nice_step(double max, int ticks);

}  // namespace levelcheck
