/*
 * Gathers the state of a running game into one JSON object, and into a short English summary for a
 * person. Each helper in the unnamed namespace looks up its own manager in the world and reads
 * from it, and build_report puts the results side by side under fixed names. The cat, hud, screens
 * and menu members are null when their manager is absent from the scene, so a reader can tell "not
 * there" from "there with zeros". build_summary reads the cat and the clock directly but takes the
 * music clip from music_report.
 */
#include "app/report.h"

#include "app/game.h"
#include "engine/audio/audio.h"
#include "engine/audio/audio_source.h"
#include "engine/core/world.h"
#include "engine/graphics/animator.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "gameplay/gameplay.h"
#include "engine/ui/ui.h"
#include "menus/menus.h"
#include "game_core/game_core.h"
#include "results/results.h"

#include <cmath>
#include <sstream>

namespace app {

using nlohmann::json;

namespace {

json vec2(engine::Vec2 v) { return json::array({v.x, v.y}); }

// Null when the world has no cat. A cat without a physics body or an animator still gets the
// members that depend on them, filled with a default velocity, a gravity scale of 0 or an empty
// object, so their JSON types stay the same.
json cat_report(const engine::World& world) {
    const game::CatMovement* cat = game::CatMovement::Instance(world);
    if (cat == nullptr) return nullptr;
    json j;
    const engine::GameObject& o = cat->game_object();
    j["position"] = vec2(o.position().xy());
    j["velocity"] = cat->body() ? vec2(cat->body()->velocity()) : vec2({});
    j["IsGrounded"] = cat->IsGrounded;
    j["IsReverseGravity"] = cat->IsReverseGravity;
    j["IsRewind"] = cat->IsRewind;
    j["gravity_scale"] = cat->body() ? cat->body()->gravity_scale() : 0.0f;
    j["scale_y"] = o.local_scale().y;
    j["animator"] = cat->AnimatorController ? cat->AnimatorController->parameters() : json::object();
    j["enabled"] = cat->enabled();
    j["PlayerStartSpeed"] = cat->PlayerStartSpeed;
    j["IsTreadMill"] = cat->IsTreadMill;
    j["deaths"] = cat->deaths();
    j["first_death_frame"] = cat->first_death_frame();
    j["Distance"] = cat->Distance;
    j["Coins"] = cat->Coins;
    j["NumberOfLives"] = cat->NumberOfLives;
    j["_powerUpType"] = std::string(game::power_up_name(cat->_powerUpType));
    // Both branches are wrapped in json because the two sides of ?: need one common type; no
    // checkpoint gives null, not an empty name.
    j["ActiveCheckpoint"] = cat->ActiveCheckpoint ? json(cat->ActiveCheckpoint->name()) : json(nullptr);
    j["traveltime"] = cat->traveltime;
    return j;
}

// An unset reference becomes null, which keeps a missing text apart from one that is present but
// empty.
json text_of(const engine::Ref<engine::UiText>& t) { return t ? json(t->text) : json(nullptr); }
json value_of(const engine::Ref<engine::Slider>& s) { return s ? json(s->value) : json(nullptr); }

json hud_report(const engine::World& world) {
    const game::InGameUIManager* h = game::InGameUIManager::Instamce(world);
    if (h == nullptr) return nullptr;
    // The library turns a braced list of pairs into an object when each pair starts with a string,
    // so every entry here has to keep its text key first.
    return json{{"diamond", h->diamond},         {"TimeText", text_of(h->TimeText)},
                {"DistanceText", text_of(h->DistanceText)}, {"GemsText", text_of(h->GemsText)},
                {"catslider", value_of(h->catslider)},      {"aislider", value_of(h->aislider)}};
}

json screens_report(const engine::World& world) {
    const game::InGameUIManager* h = game::InGameUIManager::Instamce(world);
    if (h == nullptr) return nullptr;
    return json{{"Hud", shown(h->Hud)}, {"PausePage", shown(h->PausePage)}, {"SaveMe", shown(h->SaveMe)},
                {"Lc", shown(h->Lc)},   {"Lf", shown(h->Lf)}};
}

json menu_report(engine::World& world) {
    const game::MainMenu* m = game::MainMenu::Instance(world);
    if (m == nullptr) return nullptr;
    // The table holds pointers to the manager's own references, so it is only valid while m is.
    // The names become the keys under "pages".
    const std::pair<const char*, const engine::Ref<engine::GameObject>*> pages[] = {
        {"MenuPage", &m->MenuPage},
        {"SettingsPage", &m->SettingsPage},
        {"CharSelPage", &m->CharSelPage},
        {"LevelSelPage", &m->LevelSelPage},
        {"LoadingPage", &m->LoadingPage},
        {"RateUsPage", &m->RateUsPage},
        {"ThemeUnlockPage", &m->ThemeUnlockPage},
        {"MultiplayerUnlockPage", &m->MultiplayerUnlockPage},
        {"halfthemeunlock", &m->halfthemeunlock}};
    json shown_pages = json::object();
    for (const auto& [name, page] : pages) shown_pages[name] = shown(*page);
    // The label stays null unless the loading page is set, carries a Loading component and that
    // component has its text.
    json label = nullptr;
    if (m->LoadingPage) {
        if (const auto* loading = m->LoadingPage->get_component<game::Loading>(); loading && loading->loadingText) {
            label = loading->loadingText->text;
        }
    }
    return json{{"pages", shown_pages},
                {"Themetag", m->run().Themetag},
                {"currentLevel", m->run().currentLevel},
                {"multiPlayerSelected", m->run().multiPlayerSelected},
                {"loading_label", label}};
}

// The first three members are set to null before anything is looked up, so they exist even without
// a sound manager. "music_playing" and "effects_clip" appear only when their audio source is set.
// build_summary indexes "clip" on a const object, which the library allows only for a key that
// exists, so that default must stay.
json music_report(Game& game) {
    json j;
    j["clip"] = nullptr;
    j["music_volume"] = nullptr;
    j["effects_volume"] = nullptr;
    const game::SoundManager* sm = game::SoundManager::Instance(game.world());
    if (sm == nullptr) return j;
    if (const engine::AudioSource* m = sm->MuiscAudioSource.get()) {
        const std::string clip = game.mixer().clip_name(m->id());
        j["clip"] = clip.empty() ? json(nullptr) : json(clip);
        j["music_volume"] = game.mixer().volume(m->id());
        j["music_playing"] = game.mixer().is_playing(m->id());
    }
    if (const engine::AudioSource* e = sm->SoundAudioSource.get()) {
        j["effects_volume"] = game.mixer().volume(e->id());
        const std::string clip = game.mixer().clip_name(e->id());
        j["effects_clip"] = clip.empty() ? json(nullptr) : json(clip);
    }
    return j;
}

json prefs_report(Game& game) {
    json j = json::object();
    for (const auto& e : game.prefs().entries()) {
        json v;
        v["type"] = std::string(engine::PreferenceStore::type_name(e.type()));
        // The visitor stores whichever alternative the entry holds, so a number stays a JSON
        // number and a text a JSON string beside its "type".
        std::visit([&](const auto& x) { v["value"] = x; }, e.value);
        j[e.key] = v;
    }
    return j;
}

}  // namespace

// The JSON object sorts its members by key, so the order of these assignments does not show in the
// written report.
json build_report(Game& game) {
    json r;
    r["scene"] = game.scenes().active_scene();
    r["frames"] = game.frames_run();
    r["time_scale"] = game.world().clock().time_scale();
    r["cat"] = cat_report(game.world());
    r["hud"] = hud_report(game.world());
    r["screens"] = screens_report(game.world());
    r["destroyed"] = game.world().destroyed_log();
    r["music"] = music_report(game);
    r["prefs"] = prefs_report(game);
    r["scenes_loaded"] = game.scenes().loaded_log();
    r["menu"] = menu_report(game.world());
    r["results"] = game::results_report(game.world());
    r["ads"] = game.ad_calls();
    return r;
}

std::string report_text(const nlohmann::json& report) {
    return report.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

std::string build_summary(Game& game) {
    std::ostringstream s;
    // Fixed notation with one decimal applies to each floating-point figure streamed below: 12.34
    // is printed as 12.3.
    s.setf(std::ios::fixed);
    s.precision(1);
    const double secs = game.world().clock().time();
    s << "Ran scene '" << game.scenes().active_scene() << "' for " << game.frames_run() << " frames (" << secs
      << " s of game time).";
    if (const game::CatMovement* cat = game::CatMovement::Instance(game.world())) {
        const engine::Vec2 p = cat->game_object().position().xy();
        // The ground, zone and upside-down clauses are tested separately, so a cat that has left
        // the zone with a negative gravity scale is still described as upside down.
        s << " The cat ran " << cat->Distance << " m to x = " << p.x << ", y = " << p.y << ", "
          << (cat->IsGrounded ? "on the ground" : "in the air")
          << (cat->IsReverseGravity ? " inside a reverse-gravity zone" : "")
          << (cat->body() && cat->body()->gravity_scale() < 0 ? ", running upside down" : "") << ".";
        s << (cat->deaths() == 0 ? " It never fell." : " It fell " + std::to_string(cat->deaths()) + " time(s) and was carried back.");
        if (engine::GameObject* end = game.world().find("End")) {
            const float left = end->position().x - p.x;
            // The cast drops the fraction: with the finish 12.7 ahead it says 12 m, and with 0.4
            // left it says 0 m ahead, because only a distance of zero or less counts as passed.
            s << (left <= 0 ? " It passed the finish." : " The finish is " + std::to_string(static_cast<int>(left)) + " m ahead.");
        }
    } else {
        s << " No cat in this scene.";
    }
    const json m = music_report(game);
    if (m["clip"].is_string()) s << " Music: " << m["clip"].get<std::string>() << ".";
    return s.str();
}

}  // namespace app
