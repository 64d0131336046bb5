// Textures made on first use: the renderer asks its provider for a name it lacks.
#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// Makes "pair_a" and "pair_b" together on a request for either; knows nothing else.
class ProvidedTextures : public ::testing::Test {
protected:
    ProvidedTextures() {
        r.set_texture_provider([this](Renderer& renderer, std::string_view name) {
            asked.emplace_back(name);
            if (name != "pair_a" && name != "pair_b") return;
            // A provider looking names up itself must not be asked again (no recursion).
            EXPECT_EQ(renderer.find_texture("pair_b"), kNoTexture);
            renderer.create_texture(Image(8, 4), "pair_a");
            renderer.create_texture(Image(2, 2), "pair_b");
        });
    }

    NullRenderer r;
    std::vector<std::string> asked;
};

TEST_F(ProvidedTextures, AMissingNameIsMadeOnceWithItsGroup) {
    const TextureId b = r.find_texture("pair_b");
    ASSERT_NE(b, kNoTexture);
    EXPECT_EQ(r.texture_size(b), (Vec2{2, 2}));
    const TextureId a = r.find_texture("pair_a");  // made with b: no second request
    EXPECT_EQ(r.texture_size(a), (Vec2{8, 4}));
    EXPECT_EQ(r.find_texture("pair_b"), b);
    EXPECT_EQ(asked, (std::vector<std::string>{"pair_b"}));
}

TEST_F(ProvidedTextures, NamesItDoesNotMakeStayMissingAndCreatingNeverAsks) {
    EXPECT_EQ(r.find_texture("other"), kNoTexture);
    EXPECT_EQ(r.find_texture(""), kNoTexture);
    EXPECT_EQ(r.texture_count(), 0u);
    const TextureId own = r.create_texture(Image(1, 1), "own");
    EXPECT_EQ(r.find_texture("own"), own);
    EXPECT_EQ(asked, (std::vector<std::string>{"other"}));
}

TEST(UnloadedTextures, KeepTheirIdAndComeBackWhenDrawn) {
    NullRenderer r;
    std::vector<std::string> asked;
    r.set_texture_provider([&](Renderer& renderer, std::string_view name) {
        asked.emplace_back(name);
        renderer.create_texture(Image(8, 4), "pair_a");
        renderer.create_texture(Image(2, 2), "pair_b");
    });
    const TextureId a = r.find_texture("pair_a");
    const TextureId b = r.find_texture("pair_b");
    ASSERT_NE(a, kNoTexture);
    asked.clear();
    ASSERT_TRUE(r.unload_texture(a));
    EXPECT_FALSE(r.texture_loaded(a));
    EXPECT_TRUE(r.texture_loaded(b));
    // Holders still find it under its name and size; nothing is asked until it is drawn.
    EXPECT_EQ(r.find_texture("pair_a"), a);
    EXPECT_EQ(r.texture_size(a), (Vec2{8, 4}));
    EXPECT_TRUE(asked.empty());

    auto draw = [&](TextureId id, bool ui) {
        r.begin_frame({});
        if (ui) {
            UiDraw d;
            d.texture = id;
            r.draw_ui_image(d);
        } else {
            SpriteDraw d;
            d.texture = id;
            r.draw_sprite(d);
        }
        r.end_frame();
    };
    draw(b, false);
    EXPECT_TRUE(asked.empty()) << "only a frame that draws it brings it back";
    EXPECT_EQ(r.texture_last_drawn(b), r.frames_drawn());
    draw(a, false);
    EXPECT_EQ(asked, (std::vector<std::string>{"pair_a"}));
    EXPECT_TRUE(r.texture_loaded(a));
    EXPECT_EQ(r.find_texture("pair_a"), a);
    EXPECT_EQ(r.texture_count(), 2u);
    ASSERT_TRUE(r.unload_texture(b));
    draw(b, true);  // a UI picture as well
    EXPECT_TRUE(r.texture_loaded(b));
    EXPECT_EQ(r.texture_last_drawn(a), r.frames_drawn() - 1);

    // Without a provider nothing could bring a texture back, so none is unloaded.
    NullRenderer plain;
    const TextureId own = plain.create_texture(Image(1, 1), "own");
    EXPECT_FALSE(plain.unload_texture(own));
    EXPECT_TRUE(plain.texture_loaded(own));
    EXPECT_FALSE(r.unload_texture(kNoTexture));
    EXPECT_FALSE(r.unload_texture(99));
}

}  // namespace
}  // namespace engine
