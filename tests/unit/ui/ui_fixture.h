#pragma once
// A world with Input, a null renderer and the UI system, plus builders for UI objects in
// code and a frame driver that feeds touches the way the app does.
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/null_renderer.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace ui_test {

using namespace engine;

inline ::testing::AssertionResult RectNear(const Rect& got, const Rect& want, float tol = 0.01f) {
    if (std::fabs(got.x - want.x) <= tol && std::fabs(got.y - want.y) <= tol && std::fabs(got.w - want.w) <= tol &&
        std::fabs(got.h - want.h) <= tol) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got {" << got.x << ", " << got.y << ", " << got.w << ", " << got.h
                                         << "}, want {" << want.x << ", " << want.y << ", " << want.w << ", "
                                         << want.h << "}";
}

class UiTest : public ::testing::Test {
protected:
    UiTest() {
        world.add_system(std::make_unique<Input>());
        input = world.system<Input>();
        ui = world.add_system(std::make_unique<UiSystem>(world, *input, renderer));
    }

    GameObject* canvas(const std::string& name, int sort_order = 0) {
        GameObject* o = world.create_object(name);
        o->add_component<Canvas>()->sortOrder = sort_order;
        return o;
    }

    /// An object with a RectTransform placed by top-left corner and size inside its parent's
    /// rect (anchors and pivot at the top-left).
    GameObject* box(const std::string& name, GameObject* parent, Rect r) {
        GameObject* o = world.create_object(name, parent);
        auto* rt = o->add_component<RectTransform>();
        rt->set_anchors({0, 0}, {0, 0});
        rt->set_pivot({0, 0});
        rt->set_anchored_position({r.x, r.y});
        rt->set_size_delta({r.w, r.h});
        return o;
    }

    UiImage* image(GameObject* o, const std::string& sprite = {}) {
        auto* img = o->add_component<UiImage>();
        img->sprite = sprite;
        return img;
    }

    Button* button(const std::string& name, GameObject* parent, Rect r, int* clicks = nullptr) {
        GameObject* o = box(name, parent, r);
        image(o);
        auto* b = o->add_component<Button>();
        if (clicks != nullptr) subs.push_back(b->onClick.subscribe([clicks] { ++*clicks; }));
        return b;
    }

    /// One app frame: new input frame, the feed, UI input, then the world's frame.
    void frame(const std::function<void(Input&)>& feed = {}) {
        input->begin_frame();
        if (feed) feed(*input);
        ui->process_input();
        world.frame(1.0 / 60.0);
    }
    void press(Vec2 p, int id = 0) { frame([&](Input& in) { in.touch_began(id, p); }); }
    void drag(Vec2 p, int id = 0) { frame([&](Input& in) { in.touch_moved(id, p); }); }
    void release(Vec2 p, int id = 0) { frame([&](Input& in) { in.touch_ended(id, p); }); }
    void tap(Vec2 p) {
        press(p);
        release(p);
    }

    NullRenderer renderer;  // outlives the world that draws into it
    World world;
    Input* input = nullptr;
    UiSystem* ui = nullptr;
    std::vector<Subscription> subs;
};

}  // namespace ui_test
