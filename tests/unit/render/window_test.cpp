// The window path, on SDL's dummy video driver (no display): a window opens, the renderer
// draws into it, a capture re-draws the last frame, and window events update its state.
#include "engine/render/sdl_renderer.h"
#include "engine/render/window.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

class DummyWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("SDL_VIDEODRIVER"); d == nullptr || std::string(d) != "dummy") {
            setenv("SDL_VIDEODRIVER", "dummy", 1);
        }
        Window::Options o;
        o.title = "render test";
        o.width = 640;
        o.height = 480;
        window = std::make_unique<Window>(o);
        if (!window->ok()) GTEST_SKIP() << "no dummy video driver";
    }
    SDL_Event window_event(Uint8 what) const {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = window->id();
        e.window.event = what;
        return e;
    }

    std::unique_ptr<Window> window;
};

TEST_F(DummyWindow, DrawsLetterboxedAndCapturesTheLastFrame) {
    SdlRenderer r(*window);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.viewport(), letterbox(640, 480));
    const TextureId red = r.create_texture(Image(4, 4, Color{1, 0, 0, 1}), "red");
    r.begin_frame(Color{0, 0, 1, 1});
    SpriteDraw d;
    d.texture = red;
    d.size = {2, 2};
    r.draw_sprite(d);
    r.end_frame();
    const Image img = r.capture();
    ASSERT_EQ(img.width(), 640);
    EXPECT_EQ(img.at(320, 240).r, 255);   // the sprite
    EXPECT_EQ(img.at(10, 240).b, 255);    // the clear colour inside the frame
    EXPECT_EQ(img.at(320, 10).b, 0);      // the bar above a 16:9 frame in a 4:3 window
    const Vec2 ref = r.window_to_reference({320.0f, 240.0f});
    EXPECT_NEAR(ref.x, 640.0f, 1.0f);
    EXPECT_NEAR(ref.y, 360.0f, 1.0f);
}

TEST_F(DummyWindow, EventsTrackMinimisedAndFocus) {
    EXPECT_FALSE(window->is_minimized());
    window->handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(window->is_minimized());
    SDL_Event other = window_event(SDL_WINDOWEVENT_RESTORED);
    other.window.windowID = window->id() + 100;  // another window's event changes nothing
    window->handle_event(other);
    EXPECT_TRUE(window->is_minimized());
    window->handle_event(window_event(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(window->is_minimized());
    window->handle_event(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
    EXPECT_FALSE(window->has_focus());

    // A minimised window draws nothing, but the frame is still recorded.
    SdlRenderer r(*window);
    window->handle_event(window_event(SDL_WINDOWEVENT_MINIMIZED));
    r.begin_frame({});
    TextDraw t;
    t.text = "paused";
    r.draw_text(t);
    r.end_frame();
    EXPECT_NE(r.find_drawn(DrawKind::Text, "paused"), nullptr);
}

TEST_F(DummyWindow, FullscreenToggles) {
    window->toggle_fullscreen();
    window->toggle_fullscreen();
    EXPECT_FALSE(window->is_fullscreen());
    window->set_title("another title");
    EXPECT_GT(window->size().x, 0.0f);
}

}  // namespace
}  // namespace engine
