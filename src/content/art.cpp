#include "content/art.h"
#include "content/cats/cat_looks.h"

#include "engine/base/log.h"
#include "content/level/level_art.h"
#include "content/ui/ui_art.h"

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

}  // namespace game
