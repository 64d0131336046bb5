#include "content/art.h"
#include "content/art_cache.h"
#include "content/cats/cat_looks.h"

#include "engine/base/log.h"
#include "content/level/level_art.h"
#include "content/ui/ui_art.h"

#include <map>
#include <memory>
#include <optional>

namespace game {

const std::vector<std::string>& theme_keys() {
    static const std::vector<std::string> keys{"forest", "cave", "snow", "lava"};
    return keys;
}

std::vector<ArtGroup> all_art_groups() {
    std::vector<ArtGroup> groups;
    groups.push_back(cat_looks_art_group());
    for (ArtGroup& g : theme_art_groups()) groups.push_back(std::move(g));
    groups.push_back(marker_art_group());
    groups.push_back(hazard_art_group());
    groups.push_back(platform_art_group());
    groups.push_back(pickup_art_group());
    groups.push_back(tutorial_art_group());
    groups.push_back(ui_art_group());
    groups.push_back(hud_art_group());
    return groups;
}

std::vector<std::string> art_names() {
    std::vector<std::string> names;
    for (const ArtGroup& g : all_art_groups()) names.insert(names.end(), g.names.begin(), g.names.end());
    return names;
}

std::vector<ArtPiece> draw_all_art() {
    std::vector<ArtPiece> pieces;
    for (const ArtGroup& g : all_art_groups()) {
        std::vector<ArtPiece> drawn = g.draw();
        if (drawn.size() != g.names.size()) {
            engine::log::error("Art: a group named {} pictures but drew {}", g.names.size(), drawn.size());
        }
        for (ArtPiece& p : drawn) pieces.push_back(std::move(p));
    }
    return pieces;
}

std::size_t register_art(engine::Renderer& renderer) {
    std::size_t n = 0;
    for (const ArtGroup& g : all_art_groups()) {
        for (ArtPiece& p : g.draw()) {
            if (renderer.create_texture(p.image, p.name, p.options) != engine::kNoTexture) ++n;
        }
    }
    return n;
}

std::vector<ArtGroup> art_groups_on_demand() {
    std::vector<ArtGroup> groups;
    // The cats' group draws all twenty at once; on demand each is drawn when shown. The old
    // names are cat 0's look drawn under them: the same pixels.
    groups.push_back(cat_art("cat", cat_look(0)));
    for (int i = 0; i < kCatLookCount; ++i) groups.push_back(cat_art(cat_prefix(i), cat_look(i)));
    std::vector<ArtGroup> rest = all_art_groups();
    for (std::size_t i = 1; i < rest.size(); ++i) groups.push_back(std::move(rest[i]));  // [0] is the cats'
    return groups;
}

namespace {

// Which group draws a name, and which groups are drawn already; owned by the renderer's
// provider, so two renderers keep their own.
class ArtOnDemand {
public:
    explicit ArtOnDemand(ArtCache cache)
        : groups_(art_groups_on_demand()), drawn_(groups_.size(), false), cache_(std::move(cache)) {
        for (std::size_t g = 0; g < groups_.size(); ++g)
            for (const std::string& n : groups_[g].names) group_of_.emplace(n, g);
    }

    void provide(engine::Renderer& renderer, std::string_view name) {
        const auto it = group_of_.find(name);
        if (it == group_of_.end() || drawn_[it->second]) return;
        const std::size_t index = it->second;
        drawn_[index] = true;
        const ArtGroup& g = groups_[index];
        std::optional<std::vector<ArtPiece>> pieces = cache_.load(index, g);
        if (!pieces) {
            pieces = g.draw();
            // Bled here, once, so the file holds what is uploaded and a later start does
            // not bleed again.
            for (ArtPiece& p : *pieces) {
                p.image = p.image.with_bled_edges();
                p.options.edges_bled = true;
            }
            if (pieces->size() != g.names.size()) {
                engine::log::error("Art: a group named {} pictures but drew {}", g.names.size(), pieces->size());
            } else {
                cache_.store(index, g, *pieces);
            }
        }
        for (const ArtPiece& p : *pieces) renderer.create_texture(p.image, p.name, p.options);
    }

private:
    std::vector<ArtGroup> groups_;
    std::vector<bool> drawn_;
    std::map<std::string, std::size_t, std::less<>> group_of_;
    ArtCache cache_;
};

}  // namespace

void provide_art_on_demand(engine::Renderer& renderer) { provide_art_on_demand(renderer, ArtCache{}); }

void provide_art_on_demand(engine::Renderer& renderer, ArtCache cache) {
    auto art = std::make_shared<ArtOnDemand>(std::move(cache));
    renderer.set_texture_provider([art](engine::Renderer& r, std::string_view name) { art->provide(r, name); });
}

}  // namespace game
