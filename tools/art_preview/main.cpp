// Writes every generated texture to PNG, contact sheets (all textures, labelled) and mock
// frames (a level scene per theme and a menu screen) drawn through the off-screen renderer.
//
//   art_preview [--out DIR] [--only PREFIX] [--size WxH] [--zoom NAME]...
// --zoom draws the named textures side by side, enlarged, into zoom.png; --time only draws
// the art and prints how long each group took; --window also draws the mock frames in a real
// window (needs a display) and saves what it captures.
#include "engine/base/log.h"
#include "engine/render/sdl_renderer.h"
#include "engine/render/window.h"
#include "content/art.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using engine::Color;
using engine::Rect;
using engine::SpriteDraw;
using engine::TextDraw;
using engine::UiDraw;
using engine::Vec2;

// Filled by main's argument loop. width and height size only the mock-frame renderer and the
// window; the contact, cat and zoom sheets are always rendered at 1920x1080.
struct Options {
    std::string out = "art_preview";
    // Name prefix. While it is empty every group is drawn; once set, the mock frames are skipped
    // as well.
    std::string only;
    std::vector<std::string> zoom;
    bool time_only = false;
    bool window = false;
    int width = 1280;
    int height = 720;
};

// steady_clock does not jump when the system time is adjusted, so the difference is never
// negative. The result keeps fractions of a millisecond.
double ms_since(std::chrono::steady_clock::time_point t) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
}

// Looks the texture up by name on every call, so it has to be registered with this same renderer
// first. c is the middle of the sprite in world units, not a corner.
void sprite(engine::Renderer& r, const std::string& name, Vec2 c, Vec2 size, int layer, int order = 0,
            Vec2 uv_scale = {1, 1}, Vec2 uv_offset = {}, Color tint = {}) {
    SpriteDraw d;
    d.texture = r.find_texture(name);
    d.center = c;
    d.size = size;
    d.layer = layer;
    d.order = order;
    d.uv_scale = uv_scale;
    d.uv_offset = uv_offset;
    d.tint = tint;
    r.draw_sprite(d);
}

// An empty name selects kNoTexture and gives a plain tinted rectangle, which the checker
// backgrounds and the menu's dimming layer rely on. Callers lay rectangles out on a 1280x720 grid,
// whatever the renderer's pixel size.
void ui(engine::Renderer& r, const std::string& name, Rect rect, Color tint = {}, float fill = 1.0f) {
    UiDraw d;
    d.texture = name.empty() ? engine::kNoTexture : r.find_texture(name);
    d.rect = rect;
    d.tint = tint;
    d.fill = fill;
    r.draw_ui_image(d);
}

// The drop shadow is tied to the outline: with outline 0 the shadow offset is zero too, so plain
// labels stay flat.
void text(engine::Renderer& r, const std::string& s, Rect rect, float size, bool bold, Color c,
          engine::HAlign align = engine::HAlign::Left, float outline = 0.0f) {
    TextDraw t;
    t.text = s;
    t.rect = rect;
    t.size = size;
    t.bold = bold;
    t.color = c;
    t.align = align;
    t.valign = engine::VAlign::Middle;
    t.outline = outline;
    t.outline_color = Color::rgb(0x2A1A40);
    t.shadow_offset = outline > 0 ? Vec2{0, 3} : Vec2{};
    r.draw_text(t);
}

// A ground block from x0 to x1 whose walkable top is at y.
void ground(engine::Renderer& r, const std::string& theme, float x0, float x1, float top, float bottom) {
    const float w = x1 - x0;
    // The top strip is 2 units thick, so its centre lies 1 below the walkable edge. Order 1 puts
    // it over the fill at order 0. The picture repeats once per 4 units: a 23-unit block gets 5.75
    // repeats.
    sprite(r, "ground_" + theme, {(x0 + x1) * 0.5f, top - 1.0f}, {w, 2.0f}, -5, 1, {w / 4.0f, 1.0f});
    // The fill covers what is left beneath the strip. With top -5 and bottom -10 it is 3 units
    // high and centred on -8.5; a block no deeper than the strip gets none.
    const float fh = (top - 2.0f) - bottom;
    if (fh > 0) {
        sprite(r, "ground_" + theme + "_fill", {(x0 + x1) * 0.5f, bottom + fh * 0.5f}, {w, fh}, -5, 0,
               {w / 4.0f, fh / 4.0f}, {0.0f, -fh / 4.0f});
    }
}

// Every position is relative to cam_x, so the composition is the same for any camera position;
// only the texture offset of the background layers changes. All theme textures must already be
// registered with r.
void level_frame(engine::Renderer& r, const std::string& theme, float cam_x) {
    const Color clear = Color::rgb(0x101018);
    r.begin_frame(clear);
    r.set_camera({cam_x, 0.0f}, 9.0f);
    // The view is 18 units high, twice the 9 passed to set_camera, and 32 wide for a 16:9 picture,
    // so one backdrop sprite fills the frame.
    const Vec2 view{32.0f, 18.0f};
    sprite(r, "bg_" + theme + "_sky", {cam_x, 0.0f}, view, -100);
    // Share of the camera movement by which each layer scrolls; the farther one moves less, which
    // gives depth. At cam_x 37 the far layer is shifted by 0.17 of its width and the near one by
    // 0.69.
    const float factors[3] = {0.15f, 0.35f, 0.6f};
    const char* layers[3] = {"far", "mid", "near"};
    for (int i = 0; i < 3; ++i) {
        sprite(r, "bg_" + theme + "_" + layers[i], {cam_x, 0.0f}, view, -90 + i * 10, 0, {1, 1},
               {cam_x * factors[i] / 32.0f, 0.0f});
    }
    // Decorations behind the play line.
    const std::vector<std::string> decos = [&] {
        std::vector<std::string> v;
        // A theme may have fewer than six decorations. Missing numbers are skipped and later ones
        // move up, so if number 2 is absent, number 3 takes the third position in xs.
        for (int i = 0; i < 6; ++i) {
            const std::string n = "deco_" + theme + "_" + std::to_string(i);
            if (r.find_texture(n) != engine::kNoTexture) v.push_back(n);
        }
        return v;
    }();
    const float xs[] = {-14.0f, -9.0f, -4.0f, 12.0f, 16.5f, 22.0f};
    // The second bound is the length of xs; keep the two in step when adding positions.
    for (std::size_t i = 0; i < decos.size() && i < 6; ++i) {
        // The names were filtered by find_texture above, so the id is a real texture before
        // texture_info is dereferenced.
        const auto id = r.find_texture(decos[i]);
        const Vec2 sz = r.texture_info(id)->world_size();
        // Decorations that hang from the ceiling are recognised by a fragment of their name, theme
        // key plus number. A new hanging picture has to be added here or it will stand on the
        // ground.
        const bool hangs = r.texture_info(id)->height > 0 && (decos[i].find("cave_1") != std::string::npos ||
                                                               decos[i].find("cave_2") != std::string::npos ||
                                                               decos[i].find("snow_1") != std::string::npos);
        // Hanging pieces touch the top of the view at 9. Standing ones reach 0.1 below the ground
        // line at -5, where the ground on layer -5 covers their lower edge. A piece 4 units high
        // is centred on 7 or -3.1.
        const float y = hangs ? 9.0f - sz.y * 0.5f : -5.0f + sz.y * 0.5f - 0.1f;
        sprite(r, decos[i], {cam_x + xs[i], y}, sz, -10, static_cast<int>(i));
    }
    // The two blocks leave a pit from cam_x + 3 to cam_x + 7. The revgrav_band sprite below is
    // centred on + 5 and 4 wide, so it fills that gap exactly; move them together.
    ground(r, theme, cam_x - 20.0f, cam_x + 3.0f, -5.0f, -10.0f);
    ground(r, theme, cam_x + 7.0f, cam_x + 30.0f, -5.0f, -10.0f);
    // The centre is half the height below zero, so the platform's top edge is at y 0.
    sprite(r, "platform_" + theme, {cam_x + 11.0f, -0.7f + 0.0f}, {4.0f, 1.4f}, -4);
    // Things standing on the ground are centred at the ground line plus half their height, here
    // 1.5 for a flag 3 units high.
    sprite(r, "flag_checkpoint_red", {cam_x - 11.0f, -5.0f + 1.5f}, {1.5f, 3.0f}, 0);
    sprite(r, "flag_checkpoint_green", {cam_x - 7.0f, -5.0f + 1.5f}, {1.5f, 3.0f}, 0);
    sprite(r, "flag_finish", {cam_x + 13.5f, -5.0f + 1.75f}, {2.0f, 3.5f}, 0);
    sprite(r, "spring", {cam_x + 9.0f, -5.0f + 0.55f}, {1.5f, 1.2f}, 0);
    // One repeat per 2 units in both directions: 4 by 12 units gives 2 by 6 repeats. Layer 5 lies
    // in front of the cats on layer 1 and behind the stars on layer 6.
    sprite(r, "revgrav_band", {cam_x + 5.0f, 3.0f}, {4.0f, 12.0f}, 5, 0, {2.0f, 6.0f});
    sprite(r, "cat_run_1", {cam_x - 2.0f, -4.0f}, {2.4f, 2.4f}, 1);
    sprite(r, "cat_jump", {cam_x + 4.8f, 1.0f}, {2.4f, 2.4f}, 1);
    for (int i = 0; i < 5; ++i) {
        sprite(r, "star", {cam_x + 10.0f + static_cast<float>(i) * 0.5f, 0.8f + std::sin(static_cast<float>(i)) * 0.4f},
               {0.5f, 0.5f}, 6);
    }
    sprite(r, "spark", {cam_x + 12.6f, 1.3f}, {0.7f, 0.7f}, 6);
    sprite(r, "dust", {cam_x - 3.4f, -4.7f}, {0.8f, 0.8f}, 2, 0, {1, 1}, {}, Color{1, 1, 1, 0.8f});

    // HUD: a top bar with time, distance and coins, the progress slider, pause.
    ui(r, "ui_panel", {-40.0f, -40.0f, 1360.0f, 120.0f}, Color{0.1f, 0.08f, 0.2f, 0.55f});
    ui(r, "icon_clock", {20.0f, 14.0f, 44.0f, 44.0f});
    text(r, "01:23", {72.0f, 14.0f, 120.0f, 44.0f}, 30.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Left, 2.0f);
    ui(r, "icon_distance", {200.0f, 14.0f, 44.0f, 44.0f});
    text(r, "128 m", {252.0f, 14.0f, 140.0f, 44.0f}, 30.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Left, 2.0f);
    ui(r, "ui_slider_track", {440.0f, 26.0f, 400.0f, 22.0f}, Color{0.2f, 0.15f, 0.35f, 0.9f});
    ui(r, "ui_slider_fill", {440.0f, 26.0f, 400.0f, 22.0f}, Color::rgb(0x7CE05A), 0.42f);
    // 440 + 400 * 0.42 = 608 is where the fill ends. Taking off half of each width centres the
    // 52-wide knob and the 42-wide face there, so the 0.42 in these three calls must change
    // together.
    ui(r, "ui_slider_knob", {440.0f + 400.0f * 0.42f - 26.0f, 11.0f, 52.0f, 52.0f});
    ui(r, "cat_face", {440.0f + 400.0f * 0.42f - 21.0f, 15.0f, 42.0f, 42.0f});
    ui(r, "icon_coin", {1040.0f, 14.0f, 44.0f, 44.0f});
    text(r, "42", {1092.0f, 14.0f, 80.0f, 44.0f}, 30.0f, true, Color::rgb(0xFFE066), engine::HAlign::Left, 2.0f);
    ui(r, "ui_button_round", {1196.0f, 8.0f, 64.0f, 64.0f}, Color::rgb(0xFFB02E));
    ui(r, "icon_pause", {1208.0f, 18.0f, 40.0f, 40.0f});
    text(r, theme + " - level 7/50", {0.0f, 660.0f, 1280.0f, 48.0f}, 24.0f, true, Color{1, 1, 1, 1},
         engine::HAlign::Center, 2.0f);
    r.end_frame();
}

// Uses the forest backdrop whatever themes exist, so those textures must be registered. Later UI
// calls are meant to lie over earlier ones, which fixes the order of the calls below.
void menu_frame(engine::Renderer& r) {
    r.begin_frame(Color::rgb(0x6EC6FF));
    r.set_camera({0.0f, 0.0f}, 9.0f);
    sprite(r, "bg_forest_sky", {0, 0}, {32, 18}, -100);
    sprite(r, "bg_forest_far", {0, 0}, {32, 18}, -90);
    sprite(r, "bg_forest_mid", {0, 0}, {32, 18}, -80);
    sprite(r, "cat_run_2", {-9.0f, -3.0f}, {4.8f, 4.8f}, 0);
    // Darkens the backdrop and the cat. It comes before the title and the panel so that they keep
    // their full brightness.
    ui(r, "", {0, 0, 1280, 720}, Color{0.05f, 0.02f, 0.12f, 0.35f});
    text(r, "Cat Run", {0, 40, 1280, 100}, 64.0f, true, Color::rgb(0xFFD84A), engine::HAlign::Center, 4.0f);
    ui(r, "ui_panel", {400, 160, 480, 440});
    text(r, "Settings", {400, 180, 480, 50}, 40.0f, true, Color::rgb(0x4A3A6A), engine::HAlign::Center);
    ui(r, "icon_music", {440, 250, 48, 48}, Color::rgb(0x6A5A8A));
    text(r, "Music", {500, 250, 200, 48}, 24.0f, false, Color::rgb(0x4A3A6A));
    ui(r, "ui_toggle_on", {740, 252, 88, 46});
    ui(r, "icon_sound", {440, 320, 48, 48}, Color::rgb(0x6A5A8A));
    text(r, "Sound", {500, 320, 200, 48}, 24.0f, false, Color::rgb(0x4A3A6A));
    ui(r, "ui_toggle_off", {740, 322, 88, 46});
    ui(r, "ui_slider_track", {450, 410, 380, 26}, Color::rgb(0xD8D0EA));
    ui(r, "ui_slider_fill", {450, 410, 380, 26}, Color::rgb(0x5BC8FF), 0.65f);
    // The fill ends at 450 + 380 * 0.65 = 697; minus half the knob's 48 gives 673. Vertically both
    // centres are at 423.
    ui(r, "ui_slider_knob", {450 + 380 * 0.65f - 24, 399, 48, 48});
    ui(r, "ui_button", {460, 480, 360, 84}, Color::rgb(0x63D13E));
    text(r, "Play", {460, 476, 360, 84}, 32.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Center, 2.0f);
    const char* icons[] = {"icon_back", "icon_settings", "icon_home", "icon_retry", "icon_next", "icon_trophy",
                           "icon_leaderboard", "icon_lock"};
    const Color tints[] = {Color::rgb(0xFF8A3D), Color::rgb(0x8A6CFF), Color::rgb(0x3DB8FF), Color::rgb(0x63D13E),
                           Color::rgb(0xFFC43D), Color::rgb(0xFF6FB0), Color::rgb(0x3DD6C0), Color::rgb(0x9A9AB0)};
    // Icons and tints are paired by index, so both arrays need eight entries. Steps of 150 put the
    // last button at 1110 to 1194, still inside the 1280 width.
    for (int i = 0; i < 8; ++i) {
        const float x = 60.0f + static_cast<float>(i) * 150.0f;
        ui(r, "ui_button_round", {x, 620, 84, 84}, tints[i]);
        ui(r, icons[i], {x + 18, 634, 48, 48});
    }
    ui(r, "ui_tab", {940, 170, 150, 70}, Color::rgb(0xFFC43D));
    text(r, "Shop", {940, 166, 150, 70}, 24.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Center, 2.0f);
    ui(r, "icon_coin", {960, 270, 56, 56});
    text(r, "1 250", {1024, 270, 200, 56}, 32.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Left, 3.0f);
    ui(r, "icon_diamond", {960, 340, 56, 56});
    text(r, "35", {1024, 340, 200, 56}, 32.0f, true, Color{1, 1, 1, 1}, engine::HAlign::Left, 3.0f);
    ui(r, "icon_star", {960, 410, 56, 56});
    ui(r, "icon_star", {1020, 410, 56, 56});
    ui(r, "icon_star_empty", {1080, 410, 56, 56});
    // Filled in by hand because ui() sets only the fill amount, not the method. 0.7 of a full turn
    // covers 252 degrees.
    UiDraw radial;
    radial.rect = {960, 480, 80, 80};
    radial.tint = Color{1, 1, 1, 0.9f};
    radial.fill = 0.7f;
    radial.fill_method = engine::FillMethod::Radial360;
    radial.texture = r.find_texture("ui_button_round");
    r.draw_ui_image(radial);
    r.end_frame();
}

// A sheet of sample cat looks (run frame and face of each), to judge CatLook variety.
void cat_looks_sheet(const Options& o) {
    using game::CatAccessory;
    using game::CatMarkings;
    // Colours are packed 0xRRGGBB integers; the loop below turns each into a Color. The accessory
    // colour is passed on even where a row has it as 0.
    struct Sample {
        std::uint32_t body, belly, marking;
        CatMarkings markings;
        std::uint32_t eyes;
        CatAccessory accessory;
        std::uint32_t accessory_color;
    };
    const Sample samples[] = {
        {0xFF9A2E, 0xFFE9C7, 0xD4601A, CatMarkings::Stripes, 0x56C83A, CatAccessory::None, 0},
        {0x8E8E9E, 0xF2F2F6, 0x5E5E6E, CatMarkings::Stripes, 0xF5C542, CatAccessory::Scarf, 0x3C8DFF},
        {0x3A3440, 0xE8E0F0, 0x3A3440, CatMarkings::Socks, 0x7CE05A, CatAccessory::Bow, 0xFF6FB0},
        {0xFFFFFF, 0xFFE8F0, 0xFFB347, CatMarkings::Patch, 0x4AB8FF, CatAccessory::Hat, 0x6A4CFF},
        {0xE8C89A, 0xFFF4E0, 0x8A5A3A, CatMarkings::Spots, 0x3CC8FF, CatAccessory::Glasses, 0x3A2A1A},
        {0xB8D8FF, 0xFFFFFF, 0x7AA8E8, CatMarkings::None, 0xB46CFF, CatAccessory::Crown, 0},
        {0xFF7FB0, 0xFFE0EE, 0xE0508A, CatMarkings::Stripes, 0x56C83A, CatAccessory::Collar, 0x2EC4A0},
        {0x6A4A3A, 0xD8B898, 0x3A2418, CatMarkings::Spots, 0xFFB020, CatAccessory::Scarf, 0xFFD23F},
    };
    // A renderer of its own keeps the sample cats out of the mock-frame renderer. The sheet
    // registers all it draws, so it comes out the same whatever --only selects.
    engine::SdlRenderer r(1920, 1080);
    r.begin_frame(Color::rgb(0x6EC6FF));
    int i = 0;
    for (const Sample& s : samples) {
        game::CatLook look;
        look.body = Color::rgb(s.body);
        look.belly = Color::rgb(s.belly);
        look.marking = Color::rgb(s.marking);
        look.markings = s.markings;
        look.eyes = Color::rgb(s.eyes);
        look.accessory = s.accessory;
        look.accessory_color = Color::rgb(s.accessory_color);
        // The number keeps the texture names of the looks apart. The three ui() calls find the
        // pictures by this prefix, so register_cat has to run before them.
        const std::string prefix = "look" + std::to_string(i);
        game::register_cat(r, prefix, look);
        // Four columns of 320 and two rows of 360 fill the 1280x720 grid with eight samples.
        // Sample 5 starts at (320, 360); a ninth would start at y 720, below the sheet.
        const float x = static_cast<float>(i % 4) * 320.0f;
        const float y = static_cast<float>(i / 4) * 360.0f;
        ui(r, prefix + "_run_1", {x + 10, y + 20, 200, 200});
        ui(r, prefix + "_jump", {x + 150, y + 150, 170, 170});
        ui(r, prefix + "_face", {x + 200, y + 20, 110, 110});
        ++i;
    }
    r.end_frame();
    r.screenshot(o.out + "/cat_looks.png");
}

// Pages hold 40 pictures in cells of 160x144. Each page has its own renderer, so only that page's
// textures are loaded at a time.
void contact_sheets(const std::vector<game::ArtPiece>& pieces, const Options& o) {
    constexpr int kCols = 8;
    constexpr int kRows = 5;
    constexpr float kCellW = 1280.0f / kCols;
    constexpr float kCellH = 720.0f / kRows;
    const std::size_t per_page = kCols * kRows;
    // Tests the first index of the page, so an exact multiple adds no blank sheet: 80 pictures
    // give two pages, 95 give three, and an empty list gives none.
    for (std::size_t page = 0; page * per_page < pieces.size(); ++page) {
        engine::SdlRenderer r(1920, 1080);
        r.begin_frame(Color::rgb(0x404048));
        for (std::size_t i = 0; i < per_page && page * per_page + i < pieces.size(); ++i) {
            const game::ArtPiece& p = pieces[page * per_page + i];
            const auto id = r.create_texture(p.image, p.name, p.options);
            // Column from the remainder, row from the integer division: picture 13 is in column 5,
            // row 1, at (800, 144).
            const float cx = static_cast<float>(i % kCols) * kCellW;
            const float cy = static_cast<float>(i / kCols) * kCellH;
            // A checker behind shows transparency.
            for (int k = 0; k < 8; ++k) {
                for (int j = 0; j < 6; ++j) {
                    const bool dark = (k + j) % 2 == 0;
                    ui(r, "", {cx + 8 + k * 18.0f, cy + 6 + j * 18.0f, 18, 18},
                       dark ? Color::rgb(0x9A9AA4) : Color::rgb(0xC8C8D0));
                }
            }
            // The same box as the checker above, 8 by 6 squares of 18. Change both together or the
            // picture will not sit on its background.
            const float bw = 144.0f;
            const float bh = 108.0f;
            const float aw = static_cast<float>(p.image.width());
            const float ah = static_cast<float>(p.image.height());
            // The smaller ratio keeps the proportions and fits both sides. A 512x256 picture gets
            // 0.28125, becomes 144x72 and is moved down 18 to sit centred. Small pictures are
            // enlarged by the same rule.
            const float s = std::min(bw / aw, bh / ah);
            UiDraw d;
            d.texture = id;
            // ui() leaves the border at its default; here it is set to zero, so this draw is
            // filled in directly.
            d.border = 0.0f;
            d.rect = {cx + 8 + (bw - aw * s) * 0.5f, cy + 6 + (bh - ah * s) * 0.5f, aw * s, ah * s};
            r.draw_ui_image(d);
            text(r, p.name, {cx, cy + 114, kCellW, 24}, 13.0f, false, Color{1, 1, 1, 1}, engine::HAlign::Center);
        }
        r.end_frame();
        r.screenshot(o.out + "/contact_" + std::to_string(page) + ".png");
    }
}

}  // namespace

int main(int argc, char** argv) {
    engine::log::init();
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that needs a value but comes last fails the i + 1 test and falls through to
        // the usage message. The ++i consumes the value so that it is not read as an option.
        if (a == "--out" && i + 1 < argc) o.out = argv[++i];
        else if (a == "--only" && i + 1 < argc) o.only = argv[++i];
        else if (a == "--time") o.time_only = true;
        else if (a == "--window") o.window = true;
        else if (a == "--zoom" && i + 1 < argc) o.zoom.push_back(argv[++i]);
        else if (a == "--size" && i + 1 < argc) std::sscanf(argv[++i], "%dx%d", &o.width, &o.height);
        else {
            std::fprintf(stderr, "usage: art_preview [--out DIR] [--only PREFIX] [--size WxH] [--zoom NAME]... [--time] [--window]\n");
            return 2;
        }
    }
    // Creates the output directory along with its textures subdirectory; directories that already
    // exist are no error.
    std::filesystem::create_directories(o.out + "/textures");

    const auto t0 = std::chrono::steady_clock::now();
    std::vector<game::ArtPiece> pieces;
    for (const game::ArtGroup& g : game::all_art_groups()) {
        // rfind with position 0 is a starts-with test. A group is kept whole if any of its names
        // matches, so --only can also bring in pictures with other names. A group without names is
        // dropped once a filter is set.
        if (!o.only.empty() && (g.names.empty() || g.names.front().rfind(o.only, 0) != 0)) {
            bool any = false;
            for (const auto& n : g.names) any = any || n.rfind(o.only, 0) == 0;
            if (!any) continue;
        }
        const auto tg = std::chrono::steady_clock::now();
        // The pictures are drawn in this call, so the printed time covers drawing alone, not
        // saving or uploading.
        auto drawn = g.draw();
        std::printf("%-28s %3zu pictures %7.1f ms\n", g.names.empty() ? "?" : g.names.front().c_str(), drawn.size(),
                    ms_since(tg));
        for (auto& p : drawn) pieces.push_back(std::move(p));
    }
    std::printf("drawn %zu pictures in %.1f ms\n", pieces.size(), ms_since(t0));
    // Stops before any picture is saved or renderer created.
    if (o.time_only) return 0;

    for (const auto& p : pieces) p.image.save_png(o.out + "/textures/" + p.name + ".png");
    contact_sheets(pieces, o);
    cat_looks_sheet(o);

    engine::SdlRenderer r(o.width, o.height);
    const auto tu = std::chrono::steady_clock::now();
    // Textures belong to one renderer, so the zoom and window renderers below each repeat this
    // upload.
    for (const auto& p : pieces) r.create_texture(p.image, p.name, p.options);
    std::printf("uploaded %zu textures in %.1f ms\n", pieces.size(), ms_since(tu));
    if (!o.zoom.empty()) {
        engine::SdlRenderer z(1920, 1080);
        for (const auto& p : pieces) z.create_texture(p.image, p.name, p.options);
        z.begin_frame(Color::rgb(0x404048));
        for (int k = 0; k < 64; ++k) {
            for (int j = 0; j < 36; ++j) {
                ui(z, "", {k * 20.0f, j * 20.0f, 20, 20}, (k + j) % 2 ? Color::rgb(0x9A9AA4) : Color::rgb(0xC8C8D0));
            }
        }
        // The names share the width equally: two names get 640 each.
        const float cell = 1280.0f / static_cast<float>(o.zoom.size());
        for (std::size_t i = 0; i < o.zoom.size(); ++i) {
            const auto id = z.find_texture(o.zoom[i]);
            const Vec2 sz = z.texture_size(id);
            // Skips a texture without a width before it is used as a divisor; its slot shows only
            // the checker.
            if (sz.x <= 0) continue;
            // In a 640-wide slot a 256x512 picture is scaled by 1.40625 to 360x720 and centred
            // with 140 free on each side.
            const float s = std::min(cell / sz.x, 720.0f / sz.y);
            UiDraw d;
            d.texture = id;
            d.border = 0;
            d.rect = {cell * static_cast<float>(i) + (cell - sz.x * s) * 0.5f, (720.0f - sz.y * s) * 0.5f, sz.x * s, sz.y * s};
            z.draw_ui_image(d);
        }
        z.end_frame();
        z.screenshot(o.out + "/zoom.png");
    }
    // The scenes combine textures from many groups, so they are drawn only when no filter has left
    // some out.
    if (o.only.empty()) {
        float cam = 0.0f;
        for (const std::string& theme : game::theme_keys()) {
            level_frame(r, theme, cam);
            r.screenshot(o.out + "/mock_" + theme + ".png");
            // Moves the camera between themes, so each picture shows the background layers at a
            // different scroll offset.
            cam += 37.0f;
        }
        menu_frame(r);
        r.screenshot(o.out + "/mock_menu.png");
    }
    if (o.window) {
        engine::Window::Options wo;
        wo.title = "art preview";
        wo.width = o.width;
        wo.height = o.height;
        engine::Window win(wo);
        // Declared after the window it draws into, so it is destroyed first.
        engine::SdlRenderer wr(win);
        // If the window or its renderer cannot be made, this step is skipped and the program still
        // returns 0.
        if (win.ok() && wr.ok()) {
            for (const auto& p : pieces) wr.create_texture(p.image, p.name, p.options);
            for (int i = 0; i < 3; ++i) level_frame(wr, "forest", 0.0f);
            wr.screenshot(o.out + "/window_forest.png");
            for (int i = 0; i < 3; ++i) menu_frame(wr);
            wr.screenshot(o.out + "/window_menu.png");
        }
    }
    std::printf("wrote %s\n", o.out.c_str());
    return 0;
}
