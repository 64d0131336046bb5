#include "level_kit.h"

#include "decor_kit.h"
#include "scenes.h"

#include "content/themes/theme_parts.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace levelgen {

Json vec(float x, float y, float z) { return Json::array({x, y, z}); }
Json vec2(float x, float y) { return Json::array({x, y}); }

Json object(const std::string& name, float x, float y, float z) {
    return Json{{"name", name}, {"position", vec(x, y, z)}};
}

Json sprite(const std::string& tex, float w, float h, int layer, int order) {
    return Json{{"type", "SpriteRenderer"}, {"sprite", tex}, {"size", vec2(w, h)}, {"sortingLayer", layer}, {"order", order}};
}

Json box(float w, float h, bool trigger) {
    Json b{{"type", "BoxCollider2D"}, {"size", vec2(w, h)}};
    if (trigger) b["isTrigger"] = true;
    return b;
}

namespace {

// Sorting layers: sky -100, parallax -90..-70, decoration -10, ground 0, markers 5,
// platforms 6, the cat 10, particles 12.
constexpr float kTile = 4.0f;  // world width of one ground texture repeat

}  // namespace

Theme theme_by_name(const std::string& name) {
    if (name == "Cave") return {"Cave", "cave", "#2a1840"};
    if (name == "Snow") return {"Snow", "snow", "#cfe8ff"};
    if (name == "Lava") return {"Lava", "lava", "#3a0d0a"};
    return {"Forest", "forest", "#8fd3ff"};
}

Json& LevelKit::group(const std::string& name) {
    for (Json& o : objects_) {
        if (o["name"] == name) return o;
    }
    objects_.push_back(Json{{"name", name}, {"children", Json::array()}});
    return objects_.back();
}

namespace {

constexpr float kCatRadius = 0.95f;
const std::string kCatTemplate = "Level/Cat";

std::string background_template(const Theme& theme) { return "Level/Background_" + theme.name; }

// The player's cat, centred on its own root: paths inside start at the cat.
Json cat_template() {
    const float r = kCatRadius;
    Json cat{{"name", "Cat"}};
    cat["tag"] = "Player";
    cat["layer"] = 8;
    cat["components"] = Json::array({
        Json{{"type", "Rigidbody2D"}, {"bodyType", "Dynamic"}, {"mass", 8.0}, {"gravityScale", kCatGravityScale},
             {"linearDrag", 1.0}, {"freezeRotation", true}},
        Json{{"type", "CircleCollider2D"}, {"radius", r}, {"friction", 0.0}},
        Json{{"type", "Animator"}},
        Json{{"type", "SmoothRigidbodyRender"}},
        Json{{"type", "CatMovement"},
             {"PlayerStartSpeed", 4500.0}, {"PlayerMaxSpeed", 6000.0}, {"JumpForce", kCatJumpSpeed},
             {"NinjaPlatformRoot_PREFAB", "NinjaPlatformRoot"},
             {"NinjaVisualRoot", "Visual"},
             {"AnimatorController", "."},
             {"JumpParticles_floor", "Visual/JumpDust"},
             {"Particles_DeathBoom", "DeathBoom"},
             {"BGForest", "BGForest"}, {"BGCave", "BGCave"}, {"BGSnow", "BGSnow"}, {"BGLava", "BGLava"},
             {"powerUpObjContainer", Json::array({"PowerUps/Shield", "PowerUps/Magnet", "PowerUps/Speedster",
                                                  "PowerUps/Fairy", "PowerUps/SlowMotion"})}},
    });
    Json visual = object("Visual", 0, 0);
    visual["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", ""}}});
    Json body = object("Sprite", 0, 0.15f);
    // The look chosen in the shop. All looks are drawn at one size, so none is scaled down.
    Json cat_looks = Json::array();
    for (int i = 0; i < 20; ++i) cat_looks.push_back("cat" + std::to_string(i));
    body["components"] = Json::array({sprite("cat_run_0", 2.4f, 2.4f, 10),
                                      Json{{"type", "CatAnimator"}, {"animator", "."}, {"sprite", "Visual/Sprite"}},
                                      Json{{"type", "CharacterEnabler"}, {"AnimControllers", cat_looks},
                                           {"ScaledLooks", Json::array()}}});
    Json dust = object("JumpDust", 0, -r);
    dust["components"] = Json::array({Json{{"type", "ParticleEmitter"}, {"sprite", "dust"}, {"lifetime", 0.45},
                                           {"speed", 3.0}, {"direction", 90.0}, {"spread", 160.0},
                                           {"gravity", vec2(0, -2)}, {"startSize", 0.7}, {"endSize", 0.2},
                                           {"startColor", "#ffffffcc"}, {"endColor", "#ffffff00"}, {"seed", 7}}});
    visual["children"] = Json::array({body, dust});
    Json powerups = object("PowerUps", 0, 0);
    Json list = Json::array();
    const std::pair<const char*, const char*> looks[] = {{"Shield", "powerup_shield"},
                                                         {"Magnet", "powerup_magnet"},
                                                         {"Speedster", "powerup_speedster"},
                                                         {"Fairy", "powerup_fairy"},
                                                         {"SlowMotion", "powerup_slowmo"}};
    for (const auto& [n, tex] : looks) {
        Json p = object(n, 0, 0.15f);
        p["active"] = false;
        p["components"] = Json::array({sprite(tex, 2.8f, 2.8f, 11)});
        list.push_back(p);
    }
    powerups["children"] = list;
    // Lies on the surface under the cat (on the ceiling while it runs upside down).
    Json shadow = object("Shadow", 0, -r + 0.05f);
    shadow["components"] = Json::array({Json{{"type", "SpriteRenderer"}, {"sprite", "dust"}, {"size", vec2(1.8f, 0.4f)},
                                             {"color", "#00000059"}, {"sortingLayer", 9}},
                                        Json{{"type", "CatShadow"}, {"follow", "Visual"}}});
    Json boom = object("DeathBoom", 0, 0);
    boom["components"] = Json::array({Json{{"type", "ParticleEmitter"}, {"sprite", "star"}, {"lifetime", 0.8},
                                           {"speed", 9.0}, {"spread", 360.0}, {"gravity", vec2(0, -6)},
                                           {"startSize", 0.8}, {"endSize", 0.1}, {"startColor", "#ffd23f"},
                                           {"endColor", "#ff4d2e00"}, {"seed", 11}, {"sortingLayer", 12}}});
    // Coins this close start flying to the cat. Its touches are its own (not the cat's, or
    // the cat would pick coins up at this range), and it adds no weight.
    Json magnet = object("Magnet", 0, 0);
    magnet["layer"] = 8;
    magnet["components"] = Json::array({Json{{"type", "CircleCollider2D"}, {"radius", 3.0}, {"isTrigger", true},
                                             {"density", 0.0}, {"notifyBody", false}},
                                        Json{{"type", "MagentCollider"}}});
    cat["children"] = Json::array({visual, powerups, shadow, boom, magnet});
    return cat;
}

const std::string kBotTemplate = "Level/Bot";

// The race bot: the cat's body and drawing on layer 9 with the bot's controller, and none
// of the cat's power-up visuals or coin magnet (it collects nothing). Off outside a race.
Json bot_template() {
    Json bot = cat_template();
    bot["name"] = "Bot";
    bot["tag"] = "AIBot";
    bot["layer"] = 9;
    for (Json& c : bot["components"]) {
        if (c["type"] != "CatMovement") continue;
        c = Json{{"type", "BotController"},
                 {"_speedController", 0},
                 {"NinjaPlatformRoot_PREFAB", "NinjaPlatformRoot"},
                 {"NinjaVisualRoot", "Visual"},
                 {"AnimatorController", "."},
                 {"JumpParticles_floor", "Visual/JumpDust"},
                 {"Particles_DeathBoom", "DeathBoom"}};
    }
    Json kept = Json::array();
    for (Json& child : bot["children"]) {
        if (child["name"] == "PowerUps" || child["name"] == "Magnet") continue;
        kept.push_back(child);
    }
    bot["children"] = kept;
    return bot;
}

}  // namespace

float bot_gravity_scale(float jump_speed, float max_speed) {
    // The bot always holds its jump for the whole 0.2 s; the solution's cat mostly holds
    // about 0.1 s. Its top speed goes with its force limit (the cat's is 6000). The bot's
    // gravity is chosen so that its held jump covers the ground the cat's usual jump does:
    // air time times speed alike.
    constexpr float g = 9.81f;
    constexpr float kBotHold = 0.2f;
    constexpr float kCatHold = 0.1f;
    constexpr float kCatForceLimit = 6000.0f;
    const auto airtime = [&](float v, float scale, float hold) {
        const float a = g * scale;
        const float apex = v * hold + v * v / (2.0f * a);
        return hold + v / a + std::sqrt(2.0f * apex / a);
    };
    const float want = airtime(kCatJumpSpeed, kCatGravityScale, kCatHold) * kCatForceLimit / max_speed;
    float lo = 0.5f, hi = 400.0f;  // air time falls as the scale grows
    for (int i = 0; i < 60; ++i) {
        const float mid = 0.5f * (lo + hi);
        (airtime(jump_speed, mid, kBotHold) > want ? lo : hi) = mid;
    }
    return std::round(0.5f * (lo + hi) * 100.0f) / 100.0f;
}

void add_level_templates(SceneList& out) {
    out.emplace_back(kCatTemplate, cat_template());
    out.emplace_back(kBotTemplate, bot_template());
    for (const char* name : {"Forest", "Cave", "Snow", "Lava"}) {
        const Theme theme = theme_by_name(name);
        LevelKit k(theme);
        out.emplace_back(background_template(theme), k.background());
    }
}

void LevelKit::add_cat(float x, float ground_y) {
    objects_.push_back(Json{{"name", "Cat"}, {"prefab", kCatTemplate}, {"position", vec(x, ground_y + kCatRadius)}});
}

void LevelKit::add_bot(float x, float ground_y, int speed_level, float jump_speed, float max_speed) {
    Json bot{{"name", "Bot"}, {"prefab", kBotTemplate}, {"position", vec(x, ground_y + kCatRadius)}};
    bot["components"] = Json::array({Json{{"type", "Rigidbody2D"}, {"gravityScale", bot_gravity_scale(jump_speed, max_speed)}},
                                      Json{{"type", "BotController"}, {"_speedController", speed_level}}});
    objects_.push_back(bot);
}

void LevelKit::add_camera(float x, float y) {
    // Upright, the floor sits 3.5 above the view's bottom. Upside down the ceiling sits 6.25
    // below its top (250 px at 720), under the HUD's bars, with the coins below it clear too.
    Json cam = object("Main Camera", x + 8.0f, y + 4.5f, -10.0f);
    cam["tag"] = "MainCamera";
    cam["components"] = Json::array({
        Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", theme_.sky_colour}},
        Json{{"type", "CameraRig2D"}, {"target", "Cat/Visual"}, {"offset", vec2(8.0f, 4.5f)},
             {"flippedOffsetY", -1.8}, {"minY", 1.0}},
    });
    objects_.push_back(cam);
}

void LevelKit::add_background() {
    objects_.push_back(Json{{"name", "Background"}, {"prefab", background_template(theme_)}});
}

Json LevelKit::background() const {
    // Each layer is a full 32 x 18 view picture, centred on the camera; its height is set for
    // the camera's usual height (kCameraY) and drifts with the camera at (1 - parallax).
    constexpr float kCameraY = 5.5f;
    Json bg = object("Background", 0, 0);
    const std::string t = theme_.key;
    auto layer = [&](const std::string& name, const std::string& tex, float parallax, int order) {
        Json o = object(name, 0, kCameraY * parallax);
        Json s = sprite("bg_" + t + "_" + tex, 33.0f, 18.6f, -100 + order);
        s["parallax"] = parallax;
        o["components"] = Json::array({s});
        return o;
    };
    bg["children"] = Json::array({layer("Sky", "sky", 0.0f, 0), layer("Far", "far", 0.2f, 10),
                                  layer("Mid", "mid", 0.35f, 20), layer("Near", "near", 0.5f, 30)});
    add_sky_drift(bg, theme_);
    return bg;
}

void LevelKit::add_ground(float x0, float x1, float top_y, float depth) {
    const float w = x1 - x0;
    Json g = object("Ground" + std::to_string(++counter_), (x0 + x1) * 0.5f, top_y - depth * 0.5f);
    g["components"] = Json::array({box(w, depth)});
    g["children"] = surface(w, depth, false);
    group("Ground")["children"].push_back(g);
}

// The walkable strip and the fill below it (above it when `ceiling`), in the block's local
// space. The strip's grass stands 0.25 above the collider; the fill starts where the strip
// ends and shows the texture's top row there, so the two join without a seam.
Json LevelKit::surface(float w, float depth, bool ceiling) const {
    const float strip = 2.0f;
    const float lip = 0.25f;
    const float fill_h = std::max(0.5f, depth - (strip - lip));
    const float sign = ceiling ? -1.0f : 1.0f;
    // Pictures overlap their neighbours by a hair so blocks that meet show no seam.
    w += 0.06f;
    Json top = sprite("ground_" + theme_.key, w, strip, 0, 1);
    top["uvScale"] = vec2(w / kTile, 1.0f);
    top["flipY"] = ceiling;
    Json topobj = object(ceiling ? "Rim" : "Top", 0, sign * (depth * 0.5f + lip - strip * 0.5f));
    topobj["components"] = Json::array({top});
    Json fill = sprite("ground_" + theme_.key + "_fill", w, fill_h, 0, 0);
    fill["uvScale"] = vec2(w / kTile, fill_h / kTile);
    fill["uvOffset"] = vec2(0.0f, -fill_h / kTile);
    fill["flipY"] = ceiling;
    Json fillobj = object("Fill", 0, sign * (depth * 0.5f + lip - strip - fill_h * 0.5f));
    fillobj["components"] = Json::array({fill});
    return Json::array({fillobj, topobj});
}

void LevelKit::add_platform(float x, float y, float width, float thickness) {
    Json p = object("Platform" + std::to_string(++counter_), x, y);
    Json s = sprite("platform_" + theme_.key, width + 0.2f, thickness + 0.5f, 6);
    p["components"] = Json::array({box(width, thickness), s});
    group("Platforms")["children"].push_back(p);
}

void LevelKit::add_ceiling(float x0, float x1, float bottom_y, float thickness) {
    const float w = x1 - x0;
    Json c = object("Ceiling" + std::to_string(++counter_), (x0 + x1) * 0.5f, bottom_y + thickness * 0.5f);
    c["components"] = Json::array({box(w, thickness)});
    c["children"] = surface(w, thickness, true);
    group("Ceilings")["children"].push_back(c);
}

void LevelKit::add_reverse_zone(float x0, float x1, float y0, float y1) {
    const float h = y1 - y0;
    const float cy = (y0 + y1) * 0.5f;
    Json start = object("ReverseGravityStart" + std::to_string(++counter_), x0, cy);
    start["tag"] = "ReverseGravityStart";
    start["components"] = Json::array({box(1.0f, h, true)});
    Json end = object("ReverseGravityEnd" + std::to_string(counter_), x1, cy);
    end["tag"] = "ReverseGravityEnd";
    end["components"] = Json::array({box(1.0f, h, true)});
    Json band = object("ReverseBand" + std::to_string(counter_), (x0 + x1) * 0.5f, cy);
    Json s = sprite("revgrav_band", x1 - x0, h, -5);
    s["uvScale"] = vec2((x1 - x0) / 6.0f, 1.0f);
    band["components"] = Json::array({s});
    Json& zones = group("Zones");
    zones["children"].push_back(start);
    zones["children"].push_back(end);
    zones["children"].push_back(band);
}

void LevelKit::add_mover(float x, float y, float width, float travel_x, float travel_y, float period) {
    Json m = object("Mover" + std::to_string(++counter_), x, y);
    m["components"] = Json::array({
        Json{{"type", "Rigidbody2D"}, {"bodyType", "Kinematic"}},
        box(width, 0.8f),
        sprite("platform_" + theme_.key, width + 0.2f, 1.3f, 6),
        Json{{"type", "ShuttleMover"}, {"travel", vec2(travel_x, travel_y)}, {"period", period}},
    });
    group("Movers")["children"].push_back(m);
}

void LevelKit::add_pit_shade(float x0, float x1, float top_y) {
    // Gaps read as dark holes right up to the ground's top edge (a band that started lower
    // let the meadow show through the top of every pit, so a pit looked like a dip): a
    // shaded band behind the ground, in front of the far layers.
    const float depth = 30.0f;
    Json p = object("PitShade", (x0 + x1) * 0.5f, top_y - depth * 0.5f);
    Json s = sprite("ground_" + theme_.key + "_fill", x1 - x0, depth, -40);
    s["uvScale"] = vec2((x1 - x0) / kTile, depth / kTile);
    s["color"] = "#2a1c16";
    p["components"] = Json::array({s});
    objects_.push_back(p);
}

void LevelKit::add_kill_floor(float x0, float x1, float y) {
    Json k = object("KillZone" + std::to_string(++counter_), (x0 + x1) * 0.5f, y);
    k["components"] = Json::array({box(x1 - x0, 2.0f), Json{{"type", "KillZone"}}});
    group("KillZones")["children"].push_back(k);
}

void LevelKit::add_pit_floor(float x0, float x1, float top_y) {
    // A sensor, not a solid kill zone: a falling slab or a rolling ball drops on through to
    // the destroyer instead of coming to rest in the pit as a floor to stand on. Deep enough
    // that a falling cat cannot pass it in one step.
    constexpr float kDepth = 3.0f;
    Json f = object("PitFloor" + std::to_string(++counter_), (x0 + x1) * 0.5f, top_y - kDepth * 0.5f);
    f["tag"] = "Enemy";
    f["components"] = Json::array({box(x1 - x0, kDepth, true)});
    group("PitFloors")["children"].push_back(f);
}

void LevelKit::add_deco(float x, float ground_y, int index, float size) {
    Json d = object("Deco" + std::to_string(++counter_), x, ground_y + size * 0.5f - 0.1f);
    d["components"] = Json::array({sprite("deco_" + theme_.key + "_" + std::to_string(index), size, size, -10)});
    const auto& kinds = game::decoration_kinds(theme_.key);
    if (index >= 0 && static_cast<std::size_t>(index) < kinds.size() && kinds[static_cast<std::size_t>(index)].tiles_y) {
        // A fall flows: its texture slides down (v counts up from the bottom, so a growing
        // offset carries the picture down), so it reads as water or lava rather than a
        // coloured panel on the ground.
        d["components"].push_back(fall_flow());
        // It pours from a rock, drawn in front of its flat top edge: a fall that simply
        // stopped in the air read as a block to land on. Scenery only, no collider.
        // Sizes are shares of the fall's; the picture's centre sits 40 of its 120 px rows
        // above its row 100, which goes on the fall's top edge.
        constexpr float kSourceW = 1.3f, kSourceH = 0.65f, kSourceAbove = kSourceH * 40.0f / 120.0f;
        Json source = object("Source", 0.0f, size * (0.5f + kSourceAbove));
        source["components"] = Json::array({sprite("fall_source_" + theme_.key, size * kSourceW, size * kSourceH, -10, 1)});
        d["children"] = Json::array({source});
    }
    group("Decoration")["children"].push_back(d);
}

void LevelKit::add_end(float x, float ground_y) {
    Json e = object("End", x, ground_y + 2.5f);
    e["components"] = Json::array({sprite("flag_finish", 3.0f, 5.0f, 5)});
    objects_.push_back(e);
}

std::string LevelKit::unique(const std::string& base) { return base + std::to_string(++counter_); }

Json& LevelKit::add_to_group(const std::string& group_name, Json object) {
    Json& children = group(group_name)["children"];
    children.push_back(std::move(object));
    return children.back();
}

Json& LevelKit::add_root(Json object) {
    objects_.push_back(std::move(object));
    return objects_.back();
}

Json* LevelKit::find_root(const std::string& name) {
    for (Json& o : objects_) {
        if (o["name"] == name) return &o;
    }
    return nullptr;
}

Json& LevelKit::cat_movement() {
    Json* cat = find_root("Cat");
    if (cat == nullptr) throw std::runtime_error("the scene has no cat");
    // The cat is a template instance: what a level adds merges into the template's CatMovement.
    Json& comps = (*cat)["components"];
    if (comps.is_null()) comps = Json::array();
    for (Json& c : comps) {
        if (c["type"] == "CatMovement") return c;
    }
    comps.push_back(Json{{"type", "CatMovement"}});
    return comps.back();
}

Json LevelKit::scene(const std::string& name) const {
    return Json{{"format", 1}, {"name", name}, {"theme", theme_.name}, {"objects", objects_}};
}

}  // namespace levelgen
