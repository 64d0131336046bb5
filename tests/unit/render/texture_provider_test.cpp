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

}  // namespace
}  // namespace engine
