/*
 * Draws one picture with three stacked panels that share an x axis, one slot per entry: length,
 * stacked piece counts and naive deaths. A first pass over the entries finds the largest values;
 * axes then draws each panel's grid and returns the Panel whose y() places the bars and points.
 * Names and a theme band close the picture at the bottom.
 */
#include "chart.h"

#include "canvas_text.h"
#include "palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace levelcheck {

using engine::Color;
using engine::Image;
using engine::Rect;
using engine::Vec2;

namespace {

constexpr float kLeft = 70.0f;       // px for the value axis and its label
constexpr float kRight = 20.0f;
constexpr float kTop = 56.0f;        // px for the title and the key
constexpr float kPanelH = 150.0f;
constexpr float kPanelGap = 40.0f;
constexpr float kSlot = 34.0f;       // px per level along x
constexpr float kMaxBar = 24.0f;     // px: a few levels still get slim bars
constexpr float kMinWidth = 760.0f;
constexpr float kBottom = 64.0f;     // px for level names and the theme band

constexpr Color kHazardBar = Color::rgb(0xE53935);
constexpr Color kPlatformBar = Color::rgb(0x2F7FE0);
constexpr Color kDeathLine = Color::rgb(0xEF6C00);

// Whole values lose their decimals: 3.0 prints as 3 and 2.5 as 2.5. The tolerance absorbs rounding
// errors from adding up tick steps.
std::string number(double v) {
    char buf[32];
    if (std::abs(v - std::round(v)) < 1e-6) {
        std::snprintf(buf, sizeof buf, "%d", static_cast<int>(std::lround(v)));
    } else {
        std::snprintf(buf, sizeof buf, "%.1f", v);
    }
    return buf;
}

struct Panel {
    float top = 0.0f;
    float left = 0.0f;
    float width = 0.0f;
    double max = 1.0;
    // Image y grows downwards, so larger values give smaller y: 0 is at the panel's bottom edge
    // and max at its top. max must not be zero.
    float y(double v) const { return top + kPanelH - static_cast<float>(v / max) * kPanelH; }
};

Panel axes(Image& img, CanvasText& text, float top, float width, double data_max, const std::string& label) {
    const double step = nice_step(std::max(1.0, data_max), 4);
    // The scale ends on a whole number of steps at or above the data: 37 gives step 10 and top 40.
    // Data below 1 counts as 1, so a panel of zeros still runs from 0 to 1 in steps of 0.5.
    Panel p{top, kLeft, width, std::max(step, std::ceil(std::max(1.0, data_max) / step) * step)};
    // The small margin keeps the top tick when repeated addition ends slightly above max.
    for (double v = 0.0; v <= p.max + 1e-9; v += step) {
        const float y = p.y(v);
        img.fill_rect({kLeft, y - 0.5f, width, 1.0f}, Color{kInk.r, kInk.g, kInk.b, v == 0.0 ? 0.6f : 0.12f});
        text.draw(img, {kLeft - 6.0f, y}, number(v), 11, kInk, false, Anchor::MiddleRight);
    }
    text.draw_upwards(img, {16.0f, top + kPanelH * 0.5f}, label, 12, kInk, true);
    return p;
}

}  // namespace

double nice_step(double max, int ticks) {
    // Written as a negation so that NaN is caught along with zero and negative values.
    if (!(max > 0.0) || ticks <= 0) return 1.0;
    const double raw = max / ticks;
    // Power of ten at or below the raw step. For max 130 and 4 ticks the raw step is 32.5, mag is
    // 10, and the first multiple that reaches it is 50.
    const double mag = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double f : {1.0, 2.0, 5.0, 10.0}) {
        if (raw <= f * mag + 1e-9) return f * mag;
    }
    return 10.0 * mag;
}

Image draw_chart(const std::vector<ChartEntry>& entries, CanvasText& text) {
    // At least 1, so an empty list still gives a valid slot width.
    const auto n = static_cast<float>(std::max<std::size_t>(1, entries.size()));
    // Up to 19 entries share the minimum 670 pixels; from 20 on the picture grows by 34 for each.
    const float plot_w = std::max(kMinWidth - kLeft - kRight, n * kSlot);
    const float width = kLeft + plot_w + kRight;
    const float height = kTop + 3.0f * kPanelH + 2.0f * kPanelGap + kBottom;
    Image img(static_cast<int>(width), static_cast<int>(height), Color::rgb(0xFFFFFF));
    const float slot = plot_w / n;
    const auto cx = [&](std::size_t i) { return kLeft + slot * (static_cast<float>(i) + 0.5f); };

    text.draw(img, {kLeft, 12.0f}, "Level figures (" + std::to_string(entries.size()) + (entries.size() == 1 ? " scene)" : " scenes)"), 18, kInk, true);
    // Key for the two-colour panels, top right.
    {
        float x = width - kRight;
        // Works from right to left, moving x past each label and swatch, so the last call ends up
        // leftmost.
        const auto key = [&](const std::string& label, Color c, bool dot) {
            x -= text.width(label, 11) + 4.0f;
            text.draw(img, {x, 24.0f}, label, 11, kInk, false, Anchor::MiddleLeft);
            x -= 16.0f;
            if (dot) {
                img.fill_circle({x + 6.0f, 24.0f}, 4.0f, c);
            } else {
                img.fill_rect({x, 19.0f, 12.0f, 10.0f}, c);
            }
            x -= 14.0f;
        };
        key("naive deaths (filled: the naive player finished)", kDeathLine, true);
        key("platforms", kPlatformBar, false);
        key("hazards", kHazardBar, false);
    }

    double max_len = 0.0;
    int max_pieces = 0;
    int max_deaths = 0;
    for (const ChartEntry& e : entries) {
        max_len = std::max(max_len, e.length_s);
        // The bars are stacked, so the scale needs the largest sum, not the largest single count.
        max_pieces = std::max(max_pieces, e.hazards + e.platforms);
        max_deaths = std::max(max_deaths, e.naive_deaths);
    }
    const float bar_w = std::clamp(slot * 0.6f, 4.0f, kMaxBar);

    float top = kTop;
    const Panel len = axes(img, text, top, plot_w, max_len, "length (s)");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ChartEntry& e = entries[i];
        const float y = len.y(e.length_s);
        img.fill_rect({cx(i) - bar_w * 0.5f, y, bar_w, len.y(0) - y}, theme_colour(e.theme));
        if (e.length_s > 0.0) {
            text.draw(img, {cx(i), y - 1.0f}, number(std::round(e.length_s)), 9, kInk, false, Anchor::BottomCenter);
        }
    }

    top += kPanelH + kPanelGap;
    const Panel pieces = axes(img, text, top, plot_w, max_pieces, "hazards + platforms");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ChartEntry& e = entries[i];
        const float yh = pieces.y(e.hazards);
        // Platforms start where the hazards end: 3 hazards and 2 platforms fill 0 to 3 and 3 to 5.
        const float yp = pieces.y(e.hazards + e.platforms);
        img.fill_rect({cx(i) - bar_w * 0.5f, yh, bar_w, pieces.y(0) - yh}, kHazardBar);
        img.fill_rect({cx(i) - bar_w * 0.5f, yp, bar_w, yh - yp}, kPlatformBar);
    }

    top += kPanelH + kPanelGap;
    const Panel deaths = axes(img, text, top, plot_w, max_deaths, "naive deaths");
    std::vector<Vec2> line;
    // One point per entry in the same order; the markers below index line with the entry number.
    for (std::size_t i = 0; i < entries.size(); ++i) line.push_back({cx(i), deaths.y(entries[i].naive_deaths)});
    if (line.size() >= 2) img.draw_polyline(line, 2.0f, kDeathLine);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // Filled: the naive player got through; hollow: it did not.
        if (entries[i].naive_finished) {
            img.fill_circle(line[i], 4.5f, kDeathLine);
        } else {
            // The white disc hides the line running beneath, so the marker looks hollow.
            img.fill_circle(line[i], 4.5f, Color::rgb(0xFFFFFF));
            img.stroke_circle(line[i], 4.5f, 2.0f, kDeathLine);
        }
    }

    // Level names over the band of their theme colours; failed levels in red.
    const float names_y = top + kPanelH + 8.0f;
    const float band_y = names_y + 22.0f;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const ChartEntry& e = entries[i];
        text.draw(img, {cx(i), names_y}, e.scene, 11, e.passed ? kInk : kFailColour, !e.passed, Anchor::TopCenter);
        img.fill_rect({kLeft + slot * static_cast<float>(i), band_y, slot, 10.0f}, theme_colour(e.theme));
    }
    text.draw(img, {kLeft, band_y + 14.0f}, "scene (red: failed its check); band: theme", 11, kInk);
    return img;
}

}  // namespace levelcheck
