#pragma once
// The game's pictures, all drawn in code: cats, the four level themes, level markers,
// particle sprites and the UI kit; the game draws each group the first time it is shown. Drawing is deterministic. World art is drawn at
// 80 px per unit (twice the 40 px of the 1280x720 reference view), UI art at twice the
// reference size, so both stay crisp in large windows.
#include "engine/render/image.h"
#include "engine/render/render.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace game {

constexpr float kArtPixelsPerUnit = 80.0f;
constexpr float kUiDensity = 2.0f;

/// One generated texture and how it is meant to be used.
struct ArtPiece {
    std::string name;
    engine::Image image;
    engine::TextureOptions options;
    bool tiles_x = false;  ///< left and right edges join seamlessly
    bool tiles_y = false;  ///< top and bottom edges join seamlessly
};

/// A group of pieces drawn together (e.g. one theme), named before it is drawn.
struct ArtGroup {
    std::vector<std::string> names;
    std::function<std::vector<ArtPiece>()> draw;
};

// ---- Cats

enum class CatMarkings { None, Stripes, Spots, Patch, Socks };
enum class CatAccessory { None, Scarf, Hat, Bow, Glasses, Collar, Crown };

struct CatLook {
    engine::Color body = engine::Color::rgb(0xFF9A2E);      ///< main fur
    engine::Color belly = engine::Color::rgb(0xFFE9C7);     ///< muzzle, chest, tail tip
    engine::Color marking = engine::Color::rgb(0xD4601A);   ///< stripes, spots, patch or socks
    CatMarkings markings = CatMarkings::Stripes;
    engine::Color eyes = engine::Color::rgb(0x56C83A);      ///< iris
    CatAccessory accessory = CatAccessory::None;
    engine::Color accessory_color = engine::Color::rgb(0x3C8DFF);
    engine::Color outline = engine::Color::rgb(0x3A2216);   ///< silhouette line, dark
};

/// Suffixes of a cat's textures: <prefix>_run_0.._run_3, _jump, _fall, _land, _idle, _face.
const std::vector<std::string>& cat_frame_suffixes();
/// World size of a body frame (square), units; its centre is the collider's centre and the
/// paws rest one unit below it.
constexpr float kCatSpriteSize = 2.4f;
/// The face (HUD slider knob, shop) is a separate square picture of this many px.
constexpr int kCatFacePixels = 128;

ArtGroup cat_art(const std::string& prefix, const CatLook& look);
/// Draws and registers one cat's frames under `prefix` (the default look is registered as "cat").
void register_cat(engine::Renderer& renderer, const std::string& prefix, const CatLook& look);

// ---- Everything

/// Theme keys used in texture names: "forest", "cave", "snow", "lava".
const std::vector<std::string>& theme_keys();
/// The art groups register_art draws, in order.
std::vector<ArtGroup> all_art_groups();
/// Every texture name register_art creates.
std::vector<std::string> art_names();
/// Draws every piece (tools and tests).
std::vector<ArtPiece> draw_all_art();
/// Draws and registers every texture; returns how many were created.
std::size_t register_art(engine::Renderer& renderer);
/// The same pictures in the groups they are drawn on demand in: all_art_groups(), with
/// every cat (and the old "cat" names) a group of its own.
std::vector<ArtGroup> art_groups_on_demand();
class ArtCache;
/// Makes `renderer` draw art when it is first asked for: the first lookup of any name of a
/// group draws and registers that whole group, so a screen pays only for what it shows.
/// With a cache, a group drawn once is read back from its file on later starts. The pixels
/// are the ones register_art makes.
/// With a cache that lacks groups, up to `workers` threads draw them into the cache ahead of
/// their first use (art_prefetch_order), so the main thread reads files instead of drawing.
void provide_art_on_demand(engine::Renderer& renderer);
void provide_art_on_demand(engine::Renderer& renderer, ArtCache cache, unsigned workers = 0);
/// Indices of `groups` (art_groups_on_demand()) in the order a new player meets them.
std::vector<std::size_t> art_prefetch_order(const std::vector<ArtGroup>& groups);

}  // namespace game
