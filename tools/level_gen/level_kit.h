#pragma once
// Builds level scene data: the cat, camera, backgrounds, ground, zones and markers, as the
// JSON objects the scene loader reads. Geometry in metres; ground tops at y = 0 unless given.
#include <nlohmann/json.hpp>

#include <string>

namespace levelgen {

using Json = nlohmann::json;

// Scene-data building blocks shared by every kit file.
Json vec(float x, float y, float z = 0.0f);
Json vec2(float x, float y);
/// A named object at a position.
Json object(const std::string& name, float x, float y, float z = 0.0f);
/// Sorting layers: sky -100, parallax -90..-70, decoration -10, ground 0, markers 5,
/// platforms 6, hazards 7, pickups 8, the cat 10, particles 12.
Json sprite(const std::string& tex, float w, float h, int layer, int order = 0);
Json box(float w, float h, bool trigger = false);

struct Theme {
    std::string name;        // "Forest", "Cave", "Snow", "Lava"
    std::string key;         // texture key: "forest", ...
    std::string sky_colour;  // camera background "#rrggbb"
};
Theme theme_by_name(const std::string& name);

/// The cat's jump speed and gravity scale (its template's values).
inline constexpr float kCatJumpSpeed = 22.0f;
inline constexpr float kCatGravityScale = 6.0f;
/// The bot's gravity scale for a row of its speed table (jump speed, force limit): its
/// held jump covers the ground of the cat's usual jump.
float bot_gravity_scale(float jump_speed, float max_speed);

class LevelKit {
public:
    explicit LevelKit(Theme theme) : theme_(std::move(theme)) {}

    /// The player's cat at x, standing on a surface at ground_y (an instance of "Level/Cat").
    void add_cat(float x, float ground_y);
    /// The race bot at x beside the cat (an instance of "Level/Bot"), at a speed level
    /// 0..5 whose table row jumps at `jump_speed` with force limit `max_speed`.
    void add_bot(float x, float ground_y, int speed_level, float jump_speed, float max_speed);
    void add_camera(float x, float y);
    /// The theme's parallax layers (an instance of "Level/Background_<theme>").
    void add_background();
    /// The background's object tree, for its template.
    Json background() const;
    /// A solid block of ground from x0 to x1 with its top at top_y, `depth` deep.
    void add_ground(float x0, float x1, float top_y = 0.0f, float depth = 8.0f);
    /// A floating platform slab centred at (x, y).
    void add_platform(float x, float y, float width, float thickness = 0.8f);
    /// A ceiling block from x0 to x1 with its underside at bottom_y.
    void add_ceiling(float x0, float x1, float bottom_y, float thickness = 4.0f);
    /// Reverse-gravity triggers at x0 (start) and x1 (end) with the tinted band between.
    void add_reverse_zone(float x0, float x1, float y0, float y1);
    /// A kinematic support shuttling by `travel` over `period` seconds.
    void add_mover(float x, float y, float width, float travel_x, float travel_y, float period);
    /// A dark band behind the ground from x0 to x1, so gaps look like holes.
    void add_pit_shade(float x0, float x1, float top_y = 0.0f);
    /// A solid kill zone (2 units tall) centred at height y.
    void add_kill_floor(float x0, float x1, float y);
    /// A death line across a pit: an unseen sensor whose top is at top_y that kills the cat
    /// and lets falling things through.
    void add_pit_floor(float x0, float x1, float top_y);
    /// Decoration sprite (index into the theme's decorations) standing on ground at x.
    void add_deco(float x, float ground_y, int index, float size);
    /// The finish object "End" with its flag.
    void add_end(float x, float ground_y);

    /// base + a running number, for unique object names.
    std::string unique(const std::string& base);
    /// Adds an object under the named top-level group (created on first use); returns it.
    Json& add_to_group(const std::string& group_name, Json object);
    /// Adds a top-level object; returns it.
    Json& add_root(Json object);
    const Theme& theme() const { return theme_; }
    /// A top-level object by name (nullptr when missing); valid until the next add.
    Json* find_root(const std::string& name);
    /// The cat's CatMovement entry of this scene, over the template's (add_cat first).
    Json& cat_movement();

    Json scene(const std::string& name) const;

private:
    Json& group(const std::string& name);
    Json surface(float w, float depth, bool ceiling) const;
    Theme theme_;
    Json objects_ = Json::array();
    int counter_ = 0;
};

}  // namespace levelgen
