// The generated screens at rest (every page, pop-up and popped-in button at full size): each
// button's label keeps a margin inside its button and clear of its icon, and what a panel
// holds stays on the panel.
#include "engine/core/world.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "test_scenes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace scenario {
namespace {

using engine::GameObject;
using engine::Rect;

// Room a label keeps from its button's edges; the bottom edge is the button's darker rim.
constexpr float kPadX = 12.0f;
constexpr float kPadY = 4.0f;
// Gap between a button's icon and its label.
constexpr float kIconGap = 4.0f;

void walk(GameObject& o, const std::function<void(GameObject&)>& fn) {
    fn(o);
    for (GameObject* c : o.children()) walk(*c, fn);
}

std::string str(const Rect& r) {
    std::ostringstream s;
    s << "(" << r.x << ", " << r.y << " " << r.w << "x" << r.h << ")";
    return s.str();
}

bool inside(const Rect& inner, const Rect& outer, float pad_x = 0.0f, float pad_y = 0.0f) {
    constexpr float kEps = 0.5f;
    return inner.x + kEps >= outer.x + pad_x && inner.right() <= outer.right() - pad_x + kEps &&
           inner.y + kEps >= outer.y + pad_y && inner.bottom() <= outer.bottom() - pad_y + kEps;
}

bool overlap(const Rect& a, const Rect& b, float gap) {
    return a.x < b.right() + gap && b.x < a.right() + gap && a.y < b.bottom() + gap && b.y < a.bottom() + gap;
}

/// Where a text's glyphs land: its measured block (outline included) placed in its rect by
/// its alignment.
Rect glyph_box(const engine::Renderer& r, const engine::UiText& t) {
    const Rect box = engine::ui_rect_of(t.game_object());
    engine::Vec2 size = r.measure_text(t.text, t.fontSize, t.bold, t.wrap ? box.w : 0.0f);
    const float ol = t.outline ? t.outlineWidth : 0.0f;
    size.x += 2.0f * ol;
    size.y += 2.0f * ol;
    const int a = static_cast<int>(t.alignment);
    const float fx = static_cast<float>(a % 3) * 0.5f;
    const float fy = static_cast<float>(a / 3) * 0.5f;
    return {box.x + (box.w - size.x) * fx, box.y + (box.h - size.y) * fy, size.x, size.y};
}

class ScreenLayout : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        game = std::make_unique<app::Game>(test_config());
        ASSERT_TRUE(game->boot(GetParam())) << game->scenes().last_error();
        game->run_frames(1);
        // At rest: every object at full size and shown, so hidden pages are measured too.
        for (GameObject* root : game->world().roots()) {
            walk(*root, [](GameObject& o) { o.set_local_scale({1.0f, 1.0f, 1.0f}); });
        }
        engine::RectTransform::mark_dirty(game->world());
    }
    std::vector<GameObject*> all() {
        std::vector<GameObject*> out;
        for (GameObject* root : game->world().roots()) walk(*root, [&](GameObject& o) { out.push_back(&o); });
        return out;
    }
    std::unique_ptr<app::Game> game;
};

TEST_P(ScreenLayout, EveryButtonLabelFitsWithAMarginAndClearsItsIcon) {
    ASSERT_TRUE(game->renderer().fonts_available()) << "texts are only estimated without the fonts";
    int labels = 0;
    for (GameObject* b : all()) {
        if (!b->get_component<engine::Button>() || !b->get_component<engine::RectTransform>()) continue;
        const Rect button = engine::ui_rect_of(*b);
        GameObject* icon = b->find_child("Icon");
        for (GameObject* c : b->children()) {
            const auto* t = c->get_component<engine::UiText>();
            // A caption names a round button from below it; it is not the button's label.
            if (!t || t->text.empty() || c->name() == "Caption") continue;
            ++labels;
            const Rect g = glyph_box(game->renderer(), *t);
            EXPECT_TRUE(inside(g, button, kPadX, kPadY))
                << b->path() << " \"" << t->text << "\" " << str(g) << " in " << str(button);
            if (icon && icon != c) {
                const Rect i = engine::ui_rect_of(*icon);
                EXPECT_FALSE(overlap(g, i, kIconGap)) << b->path() << " \"" << t->text << "\" " << str(g) << " icon " << str(i);
            }
        }
    }
    EXPECT_GT(labels, 5);
}

// Decorations that sit over a panel's edge on purpose: the title ribbon, the level-complete
// badge and the video offer's pill above its button.
const std::set<std::string> kOverhanging = {"Ribbon", "Star", "Shine", "Offer"};

TEST_P(ScreenLayout, WhatAPanelHoldsStaysOnThePanel) {
    int panels = 0;
    for (GameObject* p : all()) {
        if (p->name() != "Panel" || p->children().empty()) continue;
        const auto* img = p->get_component<engine::UiImage>();
        if (!img || img->sprite != "ui_panel") continue;
        ++panels;
        const Rect panel = engine::ui_rect_of(*p);
        std::function<void(GameObject&)> check = [&](GameObject& o) {
            if (kOverhanging.count(o.name())) return;
            if (o.get_component<engine::UiImage>()) {
                const Rect r = engine::ui_rect_of(o);
                EXPECT_TRUE(inside(r, panel)) << o.path() << " " << str(r) << " on " << str(panel);
            }
            for (GameObject* c : o.children()) check(*c);
        };
        for (GameObject* c : p->children()) check(*c);
    }
    EXPECT_GT(panels, 0);
}

// The coins pill over the video button says what its figure is, and its words, coin and
// figure stay apart inside it.
TEST_P(ScreenLayout, TheVideoOfferPillNamesItsFigure) {
    int pills = 0;
    for (GameObject* o : all()) {
        if (o->name() != "Offer") continue;
        ++pills;
        const Rect pill = engine::ui_rect_of(*o);
        GameObject* caption = o->find_child("Caption");
        GameObject* value = o->find_child("Value");
        GameObject* icon = o->find_child("Icon");
        ASSERT_TRUE(caption && value && icon) << o->path();
        auto* figure = value->get_component<engine::UiText>();
        figure->set_text("4200");  // room for a four-digit reward
        const auto* words = caption->get_component<engine::UiText>();
        ASSERT_NE(words, nullptr);
        EXPECT_EQ(words->text, "Reward") << o->path();
        const Rect w = glyph_box(game->renderer(), *words);
        const Rect f = glyph_box(game->renderer(), *figure);
        const Rect i = engine::ui_rect_of(*icon);
        for (const Rect& r : {w, f, i}) EXPECT_TRUE(inside(r, pill, 4.0f, 0.0f)) << o->path() << " " << str(r) << " in " << str(pill);
        EXPECT_FALSE(overlap(w, i, 2.0f)) << o->path();
        EXPECT_FALSE(overlap(f, i, 2.0f)) << o->path();
    }
    if (GetParam() == "test_results") EXPECT_EQ(pills, 2);  // level complete and level failed
}

INSTANTIATE_TEST_SUITE_P(Screens, ScreenLayout, ::testing::Values("MainMenu", "test_results"),
                         [](const ::testing::TestParamInfo<std::string>& p) { return p.param; });

}  // namespace
}  // namespace scenario
