// Writes the hand-designed level scenes into assets/scenes/. The output is committed; run
// this after changing a level and commit the result:
//   build/default/tools/level_gen/level_gen assets/scenes
#include "hazard_kit.h"
#include "hud_kit.h"
#include "level_kit.h"
#include "pickup_kit.h"
#include "platform_kit.h"
#include "scenes.h"
#include "ui_kit.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using levelgen::LevelKit;

// "f1": the teaching level. Long flat runs, single gaps, steps, a platform hop, one ceiling
// run with room to learn the flip, and one of each thing the cat meets: coins along the
// way, diamonds just off it, checkpoints before each new idea, a treadmill, a jump pad to a
// diamond, a door through a wall, a falling stone, a rolling ball, a spike wheel, a moving
// platform and the finish.
nlohmann::json build_f1() {
    using namespace levelgen;
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_cat(4.0f, 0.0f);
    k.add_camera(4.0f, 1.0f);

    k.add_pit_shade(-20, 1510);
    k.add_ground(-20, 110);          // long run to learn the tap
    k.add_deco(20, 0, 0, 6);
    add_coin_row(k, 30, 50, 1.0f, 8);
    k.add_deco(48, 0, 1, 3);
    add_treadmill(k, 64, 96, 0.0f);
    add_coin_row(k, 66, 94, 1.0f, 8);
    k.add_deco(75, 0, 2, 2);
    add_coin_row(k, 106, 119, 2.0f, 5, 2.5f);  // over the first gap
    k.add_ground(115, 190);          // gap 5
    add_checkpoint(k, 124, 0.0f);
    k.add_deco(150, 0, 0, 7);
    add_spike_wheel(k, 165, 1.2f, 1.2f);  // the first thing to jump over
    add_coin_row(k, 160, 170, 4.5f, 3, 1.0f);
    add_coin_row(k, 186, 201, 2.0f, 5, 3.0f);
    k.add_ground(197, 250);          // gap 7
    add_jump_pad(k, 206, 0.0f, 38.0f);
    add_diamond(k, 216, 11.0f);      // at the top of the pad's launch
    add_coin_row(k, 209, 223, 6.0f, 5, 4.0f);
    k.add_ground(250, 290, 2.5f);    // a step up
    k.add_deco(262, 2.5f, 1, 3);
    add_creeper_ball(k, 276, 2.5f, 1.0f);
    k.add_ground(290, 340);          // and down again
    // A wall too tall to jump, and a door through it.
    add_door(k, 300, 0.0f, 324, 0.0f);
    k.add_ground(310, 318, 12.0f, 12.0f);
    add_coin_row(k, 326, 338, 1.0f, 4);
    k.add_ground(349, 420);          // gap 9
    add_checkpoint(k, 356, 0.0f);
    add_coin_row(k, 370, 410, 1.0f, 9);
    add_falling_stone(k, 432, 2.1f, 8);  // platform hop over a wide gap: the first one drops
    k.add_platform(448, 4.0f, 8);
    add_coin_row(k, 426, 454, 5.0f, 7, 2.0f);
    k.add_ground(460, 540);
    add_diamond(k, 500, 7.5f);       // a held jump reaches it
    add_checkpoint(k, 528, 0.0f);

    // Ceiling run: the floor breaks off under the ceiling, so the cat must flip up, run on
    // the ceiling over the gap, and flip back down before the ceiling ends.
    k.add_reverse_zone(548, 670, -3.0f, 16.0f);
    k.add_ground(540, 575);
    k.add_ceiling(552, 652, 10.0f);
    add_coin_row(k, 580, 640, 8.8f, 10);  // along the ceiling
    k.add_ground(615, 700);
    add_destroyer(k, -40, 1600, -10.0f);  // the floor of every gap; it also takes fallen stones
    // Above the ceiling's end, inside the zone: a cat still upside down when the ceiling
    // ends falls up into it and is carried back, with its gravity set right again.
    k.add_kill_floor(645, 680, 16.0f);

    k.add_ground(700, 720, 2.0f);    // small step
    k.add_ground(720, 763.5f);
    add_checkpoint(k, 726, 0.0f);
    // A lift up to the high ground. Its top never rises above the ledge, so whatever its
    // height when the cat comes, one jump gets the cat on and one more gets it up.
    k.add_mover(768, -0.6f, 7, 0, 3.2f, 4.0f);
    k.add_ground(776, 830, 3.0f);
    k.add_deco(800, 3.0f, 2, 2);
    add_coin_row(k, 780, 826, 4.0f, 10);
    // Last gap 8, with a platform sliding to and fro in it to land on, then the finish
    // stretch (and room to slow down).
    add_moving_platform(k, 832.5f, -0.4f, 5, 3, 0, 1.5f);
    k.add_ground(838, 1500, 0.0f);
    // The cat runs on, unseen, behind the result screen: a wall far past the finish holds
    // it, so it never falls off the world end while a player reads the screen.
    k.add_ground(1500, 1510, 40.0f, 48.0f);
    add_coin_row(k, 850, 905, 1.0f, 12);
    k.add_deco(900, 0, 0, 6);
    k.add_end(915, 0.0f);
    add_finish(k, 915, 0.0f);
    add_hud(k);
    return k.scene("f1");
}

// "Settings": the settings page with a small start page in front of it, until the menu
// canvas takes the page over.
nlohmann::json build_settings() {
    using namespace levelgen;
    LevelKit k(theme_by_name("Forest"));
    k.add_background();
    k.add_ground(-30, 30, -3.0f, 10.0f);
    Json scene = k.scene("Settings");
    Json cam{{"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Json::array({0, 3, -10})},
             {"components", Json::array({Json{{"type", "Camera"}, {"halfHeight", 9.0}, {"background", "#8fd3ff"}}})}};
    scene["objects"].push_back(cam);

    Json canvas{{"name", "Canvas"}, {"components", Json::array({Json{{"type", "Canvas"}, {"sortOrder", 0}}})}};
    // --- start page ---
    Json menu = ui_object("MenuPage", kStretch, 0, 0, 0, 0);
    Json title = ui_object("Title", kTop, 0, 150, 900, 120);
    title["components"].push_back(text("catrun", 96, true, "#ffffff"));
    title["components"].back()["outline"] = true;
    title["components"].back()["outlineWidth"] = 4.0;
    title["components"].back()["outlineColor"] = "#3a2a1a";
    add_child(menu, title);
    Json hint = ui_object("Hint", kTop, 0, 240, 900, 40);
    hint["components"].push_back(text("Tap to jump, hold to jump higher. Flip gravity in the purple bands!", 24, false, "#ffffff"));
    hint["components"].back()["outline"] = true;
    add_child(menu, hint);
    Json play = button("Play", kCenter, 0, 40, 320, 110, "Play", "#43c24a", 48);
    play["components"].push_back(Json{{"type", "PageLink"}, {"scene", "f1"}});
    add_child(menu, play);
    Json open_settings = icon_button("SettingsButton", kCenter, 0, 190, 96, "icon_settings", "#4a8fe0");
    open_settings["components"].push_back(Json{{"type", "PageLink"}, {"show", "Canvas/SettingsPage"}, {"hide", "Canvas/MenuPage"}});
    add_child(menu, open_settings);
    add_child(canvas, menu);

    add_child(canvas, settings_page());
    scene["objects"].push_back(canvas);
    return scene;
}

// Small scenes for scenario tests: each shows one behaviour.
nlohmann::json build_test_flat() {
    LevelKit k(levelgen::theme_by_name("Forest"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_end(590, 0.0f);
    return k.scene("test_flat");
}

nlohmann::json build_test_reverse() {
    LevelKit k(levelgen::theme_by_name("Cave"));
    k.add_cat(0.0f, 0.0f);
    k.add_camera(0.0f, 1.0f);
    k.add_ground(-20, 600);
    k.add_ceiling(-20, 600, 6.0f);
    k.add_reverse_zone(4, 590, -1.0f, 7.0f);
    return k.scene("test_reverse");
}

bool write(const std::string& dir, const std::string& name, const nlohmann::json& scene) {
    const std::string path = dir + "/" + name + ".json";
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "level_gen: cannot write %s\n", path.c_str());
        return false;
    }
    out << scene.dump(1) << "\n";
    std::printf("level_gen: wrote %s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : "assets/scenes";
    levelgen::SceneList scenes{{"f1", build_f1()},
                               {"Settings", build_settings()},
                               {"test_flat", build_test_flat()},
                               {"test_reverse", build_test_reverse()}};
    levelgen::add_pickup_test_scenes(scenes);
    levelgen::add_hazard_test_scenes(scenes);
    levelgen::add_platform_test_scenes(scenes);
    levelgen::add_hud_test_scenes(scenes);
    for (const auto& [name, scene] : scenes) {
        if (!write(dir, name, scene)) return 1;
    }
    return 0;
}
