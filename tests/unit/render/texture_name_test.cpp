/*
 * Checks that a TextureName resolves to the id its renderer gave, and looks again after a rename,
 * a miss or a change of renderer. One object goes through these steps in order, each starting from
 * the last result.
 */
#include "engine/graphics/texture_name.h"
#include "engine/render/null_renderer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(TextureName, KeepsItsIdUntilRenamedAndFindsATextureMadeAfterAMiss) {
    NullRenderer r;
    const TextureId a = r.create_texture(Image(4, 4, Color{}), "a");
    const TextureId b = r.create_texture(Image(4, 4, Color{}), "b");

    TextureName name = "a";
    EXPECT_EQ(name.id(r), a);
    name = "b";
    EXPECT_EQ(name.id(r), b) << "a new name is looked up again";
    r.create_texture(Image(8, 8, Color{}), "b");
    EXPECT_EQ(name.id(r), b) << "a replaced texture keeps its id";

    name = "late";
    EXPECT_EQ(name.id(r), kNoTexture);
    const TextureId late = r.create_texture(Image(4, 4, Color{}), "late");
    EXPECT_EQ(name.id(r), late) << "a miss is tried again once the renderer has more textures";

    NullRenderer other;
    // "late" comes second here but was the third name in r, so an id kept from r would not match.
    const TextureId other_late = other.create_texture(Image(4, 4, Color{}), "x");
    other.create_texture(Image(4, 4, Color{}), "late");
    EXPECT_EQ(name.id(other), other_late + 1) << "an id belongs to the renderer that gave it";

    TextureName empty;
    EXPECT_EQ(empty.id(r), kNoTexture);
}

}  // namespace
}  // namespace engine
