/*
 * Checks how a RectTransform turns anchors, pivot, position, size delta and scale into a rectangle
 * on the 1280 x 720 UI screen, where y grows down. The tests build small object trees under a
 * canvas, read the resulting rects and compare them with hand-computed ones. They go from single
 * rects through nesting and scaling to the cache, which has to notice changes made between two
 * reads.
 */
#include "ui_fixture.h"

namespace ui_test {
namespace {

using LayoutTest = UiTest;

TEST_F(LayoutTest, AnchorsPivotAndSizeDeltaPlaceRectsInTheScreen) {
    struct Case {
        const char* what;
        Vec2 anchor_min, anchor_max, pivot, position, size;
        Rect expect;
    };
    // The size is the anchor span plus the size delta, and the pivot point of the rect sits at the
    // anchor plus the position. Centred: the anchor is (640, 360), so the left edge is 640 - 50 =
    // 590 and the top 360 - 25 = 335. Stretched: the width is 1280 - 20 = 1260, which leaves 10 on
    // either side.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"top-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"bottom-right corner, y grows down", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {64, 64}, {1206, 646, 64, 64}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {10, 20, 1260, 680}},
        {"top bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 0, 1280, 80}},
        {"pivot off centre moves the rect, not the anchor", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 0}, {100, 50},
         {540, 360, 100, 50}},
    };
    GameObject* c = canvas("C");
    for (const Case& k : cases) {
        GameObject* o = world.create_object(k.what, c);
        auto* rt = o->add_component<RectTransform>();
        rt->set_anchors(k.anchor_min, k.anchor_max);
        rt->set_pivot(k.pivot);
        rt->set_anchored_position(k.position);
        rt->set_size_delta(k.size);
        EXPECT_TRUE(RectNear(rt->rect(), k.expect)) << k.what;
    }
}

TEST_F(LayoutTest, NestedRectsFollowTheirParentAndItsScaleAroundThePivot) {
    GameObject* c = canvas("C");
    // A canvas object lays out as the whole screen whatever its own rect says.
    c->add_component<RectTransform>()->set_size_delta({10, 10});
    EXPECT_TRUE(RectNear(ui_rect_of(*c), kUiScreenRect));

    GameObject* panel = box("Panel", c, {100, 100, 400, 200});
    GameObject* group = world.create_object("Group", panel);  // no rect: children use Panel's
    GameObject* inner = world.create_object("Inner", group);
    auto* irt = inner->add_component<RectTransform>();
    irt->set_anchors({0, 0}, {1, 1});
    irt->set_size_delta({-20, -20});
    // Inner stretches over Panel, so it is 400 - 20 = 380 wide and 200 - 20 = 180 high, with the
    // missing 20 split evenly between opposite sides.
    EXPECT_TRUE(RectNear(irt->rect(), {110, 110, 380, 180}));

    GameObject* dot = world.create_object("Dot", inner);
    auto* drt = dot->add_component<RectTransform>();
    drt->set_anchors({1, 0.5f}, {1, 0.5f});  // right middle of Inner
    drt->set_size_delta({20, 20});
    // The right middle of Inner is (490, 200), and the 20 px dot is centred on it.
    EXPECT_TRUE(RectNear(drt->rect(), {480, 190, 20, 20}));

    // Scaling the panel (pivot top-left) scales the whole subtree about that corner.
    panel->set_local_scale({0.5f, 0.5f, 1});
    EXPECT_TRUE(RectNear(ui_rect_of(*panel), {100, 100, 200, 100}));
    EXPECT_TRUE(RectNear(irt->rect(), {105, 105, 190, 90}));
    // Distances from the panel corner halve too: x is 100 + (480 - 100) * 0.5 = 290 and y is 100 +
    // (190 - 100) * 0.5 = 145.
    EXPECT_TRUE(RectNear(drt->rect(), {290, 145, 10, 10}));
    EXPECT_FLOAT_EQ(drt->scale().x, 0.5f);

    // A centred pivot scales about the centre; the object's local position is an extra offset.
    GameObject* mid = world.create_object("Mid", c);
    mid->add_component<RectTransform>()->set_size_delta({200, 100});
    EXPECT_TRUE(RectNear(ui_rect_of(*mid), {540, 310, 200, 100}));
    mid->set_local_scale({2, 2, 1});
    // The centre stays at (640, 360) while the size doubles, so the left edge moves to 640 - 200 =
    // 440.
    EXPECT_TRUE(RectNear(ui_rect_of(*mid), {440, 260, 400, 200}));
    mid->set_local_position({30, -10, 0});
    EXPECT_TRUE(RectNear(ui_rect_of(*mid), {470, 250, 400, 200}));
}

TEST_F(LayoutTest, CachedRectsSeeSettersTransformsAndReparenting) {
    GameObject* c = canvas("C");
    GameObject* a = box("A", c, {0, 0, 100, 100});
    GameObject* b = box("B", c, {500, 500, 100, 100});
    GameObject* child = box("Child", a, {10, 10, 20, 20});
    auto* rt = child->get_component<RectTransform>();
    // This first read matters: it gives the cache a rect that the changes below must make stale.
    EXPECT_TRUE(RectNear(rt->rect(), {10, 10, 20, 20}));

    a->get_component<RectTransform>()->set_anchored_position({50, 0});
    EXPECT_TRUE(RectNear(rt->rect(), {60, 10, 20, 20})) << "a parent's setter invalidates the child";
    child->set_parent(b, false);
    // Passing false keeps the anchored position (10, 10), which now counts from B's corner at
    // (500, 500).
    EXPECT_TRUE(RectNear(rt->rect(), {510, 510, 20, 20}));

    rt->sizeDelta = {40, 40};  // direct write: seen after mark_dirty (the UI system does it each pass)
    RectTransform::mark_dirty(world);
    EXPECT_TRUE(RectNear(rt->rect(), {510, 510, 40, 40}));
}

}  // namespace
}  // namespace ui_test
