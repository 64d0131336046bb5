#include "decor_kit.h"

#include "hud_kit.h"
#include "pickup_kit.h"
#include "ui_kit.h"

#include <optional>

namespace levelgen {

namespace {

// The cat's collider radius (its template's): a trigger is met that far before its edge.
constexpr float kCatRadius = 0.95f;
// Jump pages open this far before the solution's press, so the press that closes the page
// is the jump, made from about where the level's own solution makes it.
constexpr float kOpenBefore = 0.3f;
constexpr float kTriggerWidth = 0.5f;

const std::string kGroup = "Tutorials";
const std::string kInk = "#2d3a5a";
const std::string kAccent = "#e8780c";

struct Page {
    std::string name;     // object names: <name>Trigger, <name>Page
    std::string title;    // English texts: the keys of the text table
    std::string body;
    std::string hint;
    bool jump = false;    // the closing press is the jump
    float open_x = 0.0f;  // where the cat's centre is when the page opens
    float spot_x = 0.0f;  // the highlight's centre and diameter
    float spot_y = 0.0f;
    float spot_d = 6.0f;
    float letter_pause = 0.005f;  // seconds; negative leaves the component's default (0.2 s: slow for a page)
};

std::optional<PlacedSegment> nth_segment(const Course& c, const std::string& name, int n) {
    for (const PlacedSegment& s : c.segments()) {
        if (s.name == name && n-- == 0) return s;
    }
    return std::nullopt;
}

// The first press the solution makes inside a segment (the jump it asks for).
std::optional<Tap> first_tap(const Course& c, const PlacedSegment& s) {
    std::optional<Tap> best;
    for (const Tap& t : c.taps()) {
        if (t.x >= s.x0 - 6.0f && t.x < s.x1 && (!best || t.x < best->x)) best = t;
    }
    return best;
}

float ground_at(const Course& c, float x) {
    float top = 0.0f;
    return c.ground_under(x - 0.5f, x + 0.5f, top) ? top : 0.0f;
}

// The page: a panel in the sky between the HUD's counters and its pause button, clear of
// the cat and of what it teaches, with the typed text and a hint; a veil that takes the press so none reaches the
// cat; and in the world, the highlight circle round the thing to look at.
Json page_object(const Page& p) {
    Json page = object(p.name + "Page", 0.0f, 0.0f);
    page["active"] = false;
    page["components"] = Json::array({Json{{"type", "TutorialPage"}}});

    Json canvas{{"name", "Canvas"}};
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"sortOrder", 30}}});
    Json veil = ui_object("Veil", kStretch, 0, 0, 0, 0);
    veil["components"].push_back(image("", "#0b1a3040"));
    Json panel = ui_object("Panel", kTopLeft, 530, 248, 620, 220);
    panel["components"].push_back(image("ui_panel", "#ffffff", false));
    Json ribbon = picture("Ribbon", kTop, 0, 2, 400, 80, "hud_ribbon", "#43c24a");
    Json caption = label("Title", kStretch, 0, -8, -100, 0, p.title, 36);
    caption["components"][1]["wrap"] = false;
    add_child(ribbon, caption);
    add_child(panel, ribbon);
    Json body = label("Text", kStretch, 0, 6, -60, -110, p.body, 24, kInk, "middleCenter", false);
    Json typing{{"type", "TypeWrite"}};
    if (p.letter_pause >= 0.0f) typing["letterPause"] = p.letter_pause;
    body["components"].push_back(typing);
    add_child(panel, body);
    add_child(panel, label("Hint", kBottom, 0, -26, 500, 34, p.hint, 24, kAccent, "middleCenter", false));
    add_child(veil, panel);
    add_child(canvas, veil);
    observe_texts(canvas);
    add_child(page, canvas);

    const std::string path = kGroup + "/" + p.name + "Page/Highlight";
    Json spot = object("Highlight", p.spot_x, p.spot_y);
    spot["components"] = Json::array({Json{{"type", "Gyzmo"},
                                           {"Radius", p.spot_d},
                                           {"followPointer", false},
                                           {"TargetCircle", path + "/Ring"}}});
    Json ring = object("Ring", p.spot_x, p.spot_y);
    Json s = sprite("tutorial_ring", p.spot_d, p.spot_d, 11);
    s["color"] = "#ffd23a";
    ring["components"] = Json::array({s, Json{{"type", "HighlightCircle"}, {"_Radius", p.spot_d * 0.5f}}});
    spot["children"] = Json::array({ring});
    add_child(page, spot);
    return page;
}

void add_page(LevelKit& k, const Page& p) {
    // A tall thin trigger: the cat meets it whatever its height there.
    Json t = object(p.name + "Trigger", p.open_x + kCatRadius + kTriggerWidth * 0.5f, 6.0f);
    t["components"] = Json::array({box(kTriggerWidth, 24.0f, true),
                                   Json{{"type", "Tutorial"}, {"TutPage", kGroup + "/" + p.name + "Page"}, {"IsJumpNeed", p.jump}}});
    k.add_to_group(kGroup, t);
    k.add_to_group(kGroup, page_object(p));
}

}  // namespace

void add_sky_drift(Json& background, const Theme& theme) {
    // Clouds drift over the open skies and smoke over the lava, drawn into the sky picture
    // itself, so the drift adds no layer to draw; a cave has no sky to cross.
    float speed = 0.0f;
    if (theme.key == "forest" || theme.key == "snow") {
        speed = 0.004f;
    } else if (theme.key == "lava") {
        speed = 0.007f;
    } else {
        return;
    }
    for (Json& layer : background["children"]) {
        if (layer["name"] == "Sky") layer["components"].push_back(Json{{"type", "ScrollingBackground"}, {"bgSpeed", speed}});
    }
}

Json fall_flow() { return Json{{"type", "Waterfall"}, {"speed", 1.2f}}; }

namespace {

const Json* root_named(const Json& objects, const std::string& name) {
    for (const Json& o : objects) {
        if (o.value("name", "") == name) return &o;
    }
    return nullptr;
}

float axis(const Json& o, std::size_t i) {
    const Json& p = o.value("position", Json::array());
    return p.is_array() && i < p.size() ? p[i].get<float>() : 0.0f;
}

}  // namespace

Json finish_star(float flag_x, float flag_y) {
    // The finish flag is 5 tall about its centre: the star turns a little above its top.
    Json star = object("FinishStar", flag_x, flag_y + 3.6f);
    Json face = object("Star", 0.0f, 0.0f);
    Json f = sprite("star", 1.6f, 1.6f, 5, 1);
    f["color"] = "#ffd23a";
    face["components"] = Json::array({f, Json{{"type", "RotationHelper"}, {"duration", 1.6}, {"rotation", 360}}});
    star["children"] = Json::array({face});
    return star;
}

Json checkpoint_lamp(const std::string& name, float flag_x, float flag_y) {
    // A small star twinkling on the pole's knob (the flag picture's left edge, 1.75 above its
    // centre), slow enough to read as a lamp rather than a warning.
    Json lamp = object(name, flag_x - 0.72f, flag_y + 1.8f);
    Json light = object("Light", 0.0f, 0.0f);
    Json s = sprite("star", 0.9f, 0.9f, 6);
    s["color"] = "#fff2a0";
    light["components"] = Json::array({s});
    lamp["children"] = Json::array({light});
    lamp["components"] = Json::array(
        {Json{{"type", "FlashEnable"}, {"Flash", "LevelDecor/" + name + "/Light"}, {"blinkOn", 0.6}, {"blinkOff", 0.6}}});
    return lamp;
}

void add_ground_drift(Json& scene) {
    for (Json& root : scene["objects"]) {
        if (root.value("name", "") != "Ground") continue;
        for (Json& ground : root["children"]) {
            for (Json& strip : ground["children"]) {
                const std::string n = strip.value("name", "");
                if (n == "Top" || n == "Fill") strip["components"].push_back(Json{{"type", "ScrollBg"}});
            }
        }
    }
}

void add_level_decor(Json& scene) {
    Json& objects = scene["objects"];
    Json group = object("LevelDecor", 0.0f, 0.0f);
    group["children"] = Json::array();
    if (const Json* end = root_named(objects, "End")) group["children"].push_back(finish_star(axis(*end, 0), axis(*end, 1)));
    if (const Json* cps = root_named(objects, "Checkpoints")) {
        int n = 0;
        for (const Json& cp : cps->value("children", Json::array())) {
            for (const Json& flag : cp.value("children", Json::array())) {
                if (flag.value("name", "") != "RedFlag") continue;
                group["children"].push_back(checkpoint_lamp("Lamp" + std::to_string(++n), axis(cp, 0) + axis(flag, 0),
                                                            axis(cp, 1) + axis(flag, 1)));
            }
        }
    }
    if (!group["children"].empty()) objects.push_back(group);
}

Json start_burst(float x, float y) {
    Json o = object("StartBurst", x, y);
    o["components"] = Json::array({Json{{"type", "ParticleEmitter"},
                                        {"sprite", "star"},
                                        {"lifetime", 0.9},
                                        {"speed", 7.0},
                                        {"speedJitter", 0.5},
                                        {"direction", 90.0},
                                        {"spread", 150.0},
                                        {"gravity", Json::array({0, -6})},
                                        {"startSize", 0.8},
                                        {"endSize", 0.1},
                                        {"startColor", "#fff3a0"},
                                        {"endColor", "#ffd23f00"},
                                        {"spin", 300.0},
                                        {"burstOnAwake", 24},
                                        {"seed", 7},
                                        {"sortingLayer", 12}},
                                   Json{{"type", "DestroyObject"}, {"DestroyTime", 1.2}}});
    return o;
}

void add_tutorials(LevelKit& k, const Course& c) {
    const auto gap1 = nth_segment(c, "gap", 0);
    const auto gap2 = nth_segment(c, "gap", 1);
    const auto flag = nth_segment(c, "checkpoint", 0);
    const auto pad = nth_segment(c, "jump pad", 0);
    const auto roof = nth_segment(c, "ceiling run", 0);
    // Segment layouts (segments.cpp): a gap's edge 4 m in; a checkpoint's flag 5 m in; a
    // pad 6 m in with its ledge after; a ceiling run's band 8 m in.
    const auto jump_page = [&](const PlacedSegment& s, Page p) {
        const auto tap = first_tap(c, s);
        if (!tap) return;
        const float edge = s.x0 + 4.0f;
        const float width = s.x1 - s.x0 - 14.0f;
        p.jump = true;
        p.open_x = tap->x - kOpenBefore;
        p.spot_x = edge + width * 0.5f;
        p.spot_y = ground_at(c, s.x0) - 0.5f;
        p.spot_d = width + 3.0f;
        add_page(k, p);
    };
    if (gap1) {
        jump_page(*gap1, Page{"Jump", "Jump!", "Tap to jump over the gap.", "Tap now to jump"});
    }
    if (flag) {
        const float y = ground_at(c, flag->x0);
        Page p{"Checkpoint", "Checkpoint", "Run past a flag to keep your place: after a fall you start again there.",
               "Tap to go on"};
        p.open_x = flag->x0 + 0.5f;
        p.spot_x = flag->x0 + 5.4f;
        p.spot_y = y + 2.4f;
        p.spot_d = 5.0f;
        add_page(k, p);
    }
    if (gap2) {
        jump_page(*gap2, Page{"Hold", "Jump higher", "Keep your finger down for a higher, longer jump.", "Tap and hold now"});
    }
    if (pad) {
        const float y = ground_at(c, pad->x0);
        Page p{"Pad", "Jump pad", "Run onto the spring: it throws you up onto the ledge.", "Tap to go on"};
        p.open_x = pad->x0 + 0.5f;
        p.spot_x = pad->x0 + 6.0f;
        p.spot_y = y + 0.8f;
        p.spot_d = 4.5f;
        add_page(k, p);
    }
    if (roof) {
        const float y = ground_at(c, roof->x0);
        Page p{"Flip", "Upside down",
               "Inside the purple band a tap turns gravity round: run on the ceiling! Tap again to come down.",
               "Tap to go on"};
        p.open_x = roof->x0 + 1.0f;
        p.spot_x = roof->x0 + 13.0f;
        p.spot_y = y + 4.0f;
        p.spot_d = 8.0f;
        add_page(k, p);
    }
}

void add_decor_test_scenes(std::vector<std::pair<std::string, Json>>& out) {
    const auto flat = [] {
        LevelKit k(theme_by_name("Forest"));
        k.add_cat(0.0f, 0.0f);
        k.add_camera(0.0f, 1.0f);
        k.add_ground(-20, 600);
        add_hud(k);
        return k;
    };
    {
        LevelKit k = flat();
        for (int i = 0; i < 6; ++i) {
            const float x = 15.0f + 12.0f * static_cast<float>(i);
            Page p{"T" + std::to_string(i + 1), "Jump!", "Tap to jump over the gap.", "Tap now to jump"};
            p.jump = i == 1;
            p.open_x = x;
            p.spot_x = x + 4.0f;
            p.spot_d = 4.0f;
            if (i == 0) p.letter_pause = -1.0f;  // the first page types at the default pause
            add_page(k, p);
        }
        Json scene = k.scene("test_tutorial");
        out.emplace_back("test_tutorial", scene);
    }
    {
        LevelKit k = flat();
        k.add_background();
        add_checkpoint(k, 20.0f, 0.0f);
        Json enemy = object("Enemy", 40.0f, 1.0f);
        enemy["tag"] = "Enemy";
        enemy["components"] = Json::array({box(1.0f, 2.0f, true), sprite("spark", 2.0f, 2.0f, 7)});
        k.add_root(enemy);
        k.add_deco(-8.0f, 0.0f, 4, 4.0f);  // the forest's fall
        Json shortlived = object("ShortLived", -5.0f, 3.0f);
        shortlived["components"] = Json::array({Json{{"type", "DestroyObject"}, {"DestroyTime", 1.5}}});
        k.add_root(shortlived);
        Json lived = object("DefaultLived", -5.0f, 4.0f);
        lived["components"] = Json::array({Json{{"type", "DestroyObject"}}});
        k.add_root(lived);
        Json flash = object("Flasher", -5.0f, 5.0f);
        Json light = object("Flash", 0.0f, 0.0f);
        light["active"] = false;
        light["components"] = Json::array({sprite("star", 1.0f, 1.0f, 12)});
        flash["children"] = Json::array({light});
        flash["components"] = Json::array({Json{{"type", "FlashEnable"}, {"Flash", "Flasher/Flash"}}});
        k.add_root(flash);
        Json spinner = object("Spinner", -3.0f, 5.0f);
        spinner["components"] = Json::array({sprite("star", 1.0f, 1.0f, 8),
                                             Json{{"type", "RotationHelper"}, {"duration", 0.8}, {"rotation", 360}}});
        k.add_root(spinner);
        out.emplace_back("test_decor", k.scene("test_decor"));
    }
}

}  // namespace levelgen
