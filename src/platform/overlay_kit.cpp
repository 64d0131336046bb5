/*
 * Builds UI objects in code. The placing helpers create an object under a parent and set up its
 * RectTransform, then picture, text and outlined add or adjust what is drawn on it. Placing
 * helpers return the object so that more can be hung under it, while the dressing ones return the
 * component for further changes. No state is kept between calls.
 */
#include "platform/overlay_kit.h"

#include "engine/core/game_object.h"
#include "engine/core/world.h"

namespace game::overlay {

engine::Canvas* screen_root(engine::World& world, const std::string& name, int sort_order) {
    engine::GameObject* r = world.create_object(name);
    r->set_persistent(true);
    auto* canvas = r->add_component<engine::Canvas>();
    canvas->sortOrder = sort_order;
    return canvas;
}

engine::GameObject* veil(engine::World& world, engine::GameObject* parent, engine::Color color) {
    engine::GameObject* v = stretched(world, "Veil", parent);
    // The final true makes the veil a raycast target; picture leaves that off by default, and taps
    // would then not stop here.
    picture(v, "", color, true);
    return v;
}

engine::GameObject* box(engine::World& world, const std::string& name, engine::GameObject* parent, engine::Rect r) {
    engine::GameObject* o = world.create_object(name, parent);
    auto* rt = o->add_component<engine::RectTransform>();
    // With both anchors and the pivot at {0, 0}, r is used as it stands: {10, 20, 100, 50} puts
    // the corner at 10, 20 from the parent's and makes the box 100 by 50.
    rt->set_anchors({0, 0}, {0, 0});
    rt->set_pivot({0, 0});
    rt->set_anchored_position({r.x, r.y});
    rt->set_size_delta({r.w, r.h});
    return o;
}

engine::GameObject* centred(engine::World& world, const std::string& name, engine::GameObject* parent,
                            engine::Vec2 at, engine::Vec2 size) {
    engine::GameObject* o = world.create_object(name, parent);
    auto* rt = o->add_component<engine::RectTransform>();
    // Anchors and pivot are not set here, so the centring rests on the defaults of a new
    // RectTransform.
    rt->set_anchored_position(at);
    rt->set_size_delta(size);
    return o;
}

engine::GameObject* stretched(engine::World& world, const std::string& name, engine::GameObject* parent) {
    engine::GameObject* o = world.create_object(name, parent);
    auto* rt = o->add_component<engine::RectTransform>();
    // Anchors on opposite corners turn the size delta into a difference from the parent's size, so
    // zero means exactly as large, also after the parent is resized.
    rt->set_anchors({0, 0}, {1, 1});
    rt->set_size_delta({0, 0});
    return o;
}

engine::UiImage* picture(engine::GameObject* o, const std::string& sprite, engine::Color color, bool raycast) {
    auto* img = o->add_component<engine::UiImage>();
    img->sprite = sprite;
    img->color = color;
    img->raycastTarget = raycast;
    return img;
}

engine::UiText* text(engine::GameObject* o, const std::string& text, float size, engine::Color color, bool bold) {
    auto* t = o->add_component<engine::UiText>();
    t->text = text;
    t->fontSize = size;
    t->bold = bold;
    t->color = color;
    return t;
}

engine::UiText* outlined(engine::UiText* t, engine::Color outline, float width) {
    t->outline = true;
    t->outlineColor = outline;
    t->outlineWidth = width;
    return t;
}

}  // namespace game::overlay
