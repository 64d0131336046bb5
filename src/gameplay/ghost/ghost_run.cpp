#include "gameplay/ghost/ghost_run.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/input/input.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "gameplay/cat/cat_movement.h"

#include <cmath>
#include <cstdio>

namespace game {

using engine::GameObject;

namespace {

constexpr double kFrameSeconds = 1.0 / 60.0;
// Behind the cat (10) and in front of the level: the player's own cat stays on top.
constexpr int kGhostLayer = 9;
constexpr float kFadeSeconds = 0.6f;

// Keys of the text table (their English wording).
constexpr const char* kNewBest = "New best! {0} faster than your ghost";
constexpr const char* kStillBehind = "Your best is still {0} faster";
constexpr const char* kKept = "Best run kept: your ghost runs beside you next time";
constexpr const char* kTied = "Just as fast as your ghost!";
constexpr const char* kSeconds = "{0} s";
constexpr const char* kDecimalSeparator = "DecimalSeparator";

// "1.25" with the language's decimal mark ("1,25" in German).
std::string seconds_figure(std::uint64_t frames, const std::string& mark) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(frames) * kFrameSeconds);
    std::string out = buf;
    if (const std::size_t dot = out.find('.'); dot != std::string::npos) out.replace(dot, 1, mark);
    return out;
}

engine::ScriptEvent event(std::uint64_t frame, engine::ScriptEvent::Kind kind, engine::Key key = engine::Key::Count) {
    engine::ScriptEvent e;
    e.frame = frame;
    e.kind = kind;
    e.key = key;
    return e;
}

}  // namespace

GhostRun* GhostRun::attach(engine::World& world, const std::string& scene) {
    GhostHost* host = world.instance<GhostHost>();
    if (host == nullptr || host->data_dir().empty()) return nullptr;
    if (run_state(world).multiPlayerSelected) return nullptr;  // a race has the bot instead
    // A level: a cat and a finish to run to.
    if (CatMovement::Instance(world) == nullptr || world.find_with_tag("LC") == nullptr) return nullptr;
    GameObject* o = world.create_object("GhostRun");
    auto* g = o->add_component<GhostRun>();
    g->scene = scene;
    g->host_ = host;
    g->best_ = load_ghost(host->data_dir(), scene);
    if (g->best_ && host->ghosts_enabled()) {
        std::string error;
        if (auto script = engine::InputScript::parse(g->best_->script, error)) {
            g->replay_ = host->start(scene, std::move(*script));
        }
        if (g->replay_) g->make_ghost_object();
    }
    return g;
}

void GhostRun::awake() { world().set_instance(this); }

void GhostRun::on_destroy() {
    world().drop_instance(this);
    if (GameObject* g = ghost_.get()) world().destroy(*g);
}

void GhostRun::make_ghost_object() {
    GameObject* g = world().create_object("Ghost");
    // A faint halo a little larger than the cat, and the cat itself in the tint over it.
    GameObject* halo = world().create_object("Halo", g);
    auto* h = halo->add_component<engine::SpriteRenderer>();
    h->sortingLayer = kGhostLayer;
    h->order = 0;
    auto* s = g->add_component<engine::SpriteRenderer>();
    s->sortingLayer = kGhostLayer;
    s->order = 1;
    s->color = kTint;
    g->set_active(false);  // shown from its first pose on
    ghost_ = g->ref();
}

void GhostRun::update() {
    // Paused frames are not play: the recording and the ghost wait with the level.
    if (clock().time_scale() <= 0.0f) return;
    if (!done_) record_input();
    step_ghost();
    if (!done_) {
        if (const CatMovement* cat = CatMovement::Instance(world()); cat != nullptr && cat->finished()) finish_run();
    }
    ++frame_;
}

void GhostRun::record_input() {
    const engine::Input* in = world().system<engine::Input>();
    if (in == nullptr) return;
    // What the cat takes: its keys, and touches that are not the HUD's.
    using Kind = engine::ScriptEvent::Kind;
    for (const engine::Key key : {engine::Key::Space, engine::Key::A, engine::Key::RightArrow}) {
        if (in->key_down(key)) recording_.append(event(frame_, Kind::KeyDown, key));
        if (in->key_up(key)) recording_.append(event(frame_, Kind::KeyUp, key));
    }
    if (in->touches().empty() || in->pointer_over_ui() || in->ui_selected()) return;
    for (const engine::Touch& t : in->touches()) {
        if (t.phase == engine::TouchPhase::Began) recording_.append(event(frame_, Kind::Tap));
        if (t.phase == engine::TouchPhase::Ended) recording_.append(event(frame_, Kind::Release));
    }
}

void GhostRun::step_ghost() {
    if (!replay_) return;
    replay_->step();
    GameObject* g = ghost_.get();
    const std::optional<GhostPose> pose = replay_->pose();
    if (g == nullptr || !pose) return;
    if (pose->finished) fade_ = std::max(0.0f, fade_ - clock().unscaled_delta() / kFadeSeconds);
    g->set_active(fade_ > 0.0f && !pose->sprite.empty());
    g->set_position(pose->position);
    if (auto* s = g->get_component<engine::SpriteRenderer>()) {
        s->sprite = pose->sprite;
        s->size = pose->size;
        s->flipX = pose->flip_x;
        s->flipY = pose->upside_down;
        s->color.a = kTint.a * fade_;
    }
    if (!g->children().empty()) {
        if (auto* h = g->children().front()->get_component<engine::SpriteRenderer>()) {
            h->sprite = pose->sprite;
            h->size = pose->size * 1.18f;
            h->flipX = pose->flip_x;
            h->flipY = pose->upside_down;
            h->color = engine::Color{0.85f, 0.95f, 1.0f, 0.16f * fade_};
        }
    }
}

void GhostRun::finish_run() {
    done_ = true;
    const CatMovement* cat = CatMovement::Instance(world());
    // A run with a death went through the revive screen, which a replay cannot take: only a
    // clean run becomes a ghost.
    if (cat == nullptr || cat->deaths() > 0) return;
    const std::uint64_t frames = frame_ + 1;
    if (best_ && frames >= best_->frames) {
        // The same frame count is a dead heat: "still 0.00 s faster" would be a wrong line.
        outcome_ = frames == best_->frames ? Outcome::Tied : Outcome::Behind;
        margin_frames_ = frames - best_->frames;
        return;
    }
    GhostFile run{scene, frames, recording_.to_text()};
    saved_ = save_ghost(host_ != nullptr ? host_->data_dir() : std::string(), run);
    if (!saved_) return;
    outcome_ = best_ ? Outcome::Beaten : Outcome::Kept;
    margin_frames_ = best_ ? best_->frames - frames : 0;
}

std::string GhostRun::result_text() const {
    if (outcome_ == Outcome::None) return {};
    const LanguageHandler* lang = LanguageHandler::Instance(world());
    const auto text = [lang](const char* key) { return lang != nullptr ? lang->GetCurrentLanguageText(key) : std::string(key); };
    if (outcome_ == Outcome::Kept) return text(kKept);
    if (outcome_ == Outcome::Tied) return text(kTied);
    // A table without the mark gives back the key itself.
    std::string mark = text(kDecimalSeparator);
    if (mark.empty() || mark == kDecimalSeparator) mark = ".";
    const std::string seconds = format_text(text(kSeconds), {seconds_figure(margin_frames_, mark)});
    return format_text(text(outcome_ == Outcome::Beaten ? kNewBest : kStillBehind), {seconds});
}

void GhostRun::show_result_on(GameObject& page) {
    const std::string result = result_text();
    if (result.empty()) return;
    // On the card with the figures, so it comes in with them and stays under the gift panel.
    GameObject* card = page.find_child("Panel");
    GameObject& parent = card != nullptr ? *card : page;
    GameObject* line = parent.find_child("GhostResult");
    if (line == nullptr) {
        line = world().create_object("GhostResult", &parent);
        auto* rt = line->add_component<engine::RectTransform>();
        // On the card, between the title's ribbon and the first row of figures.
        rt->anchorMin = {0.5f, 0.0f};
        rt->anchorMax = {0.5f, 0.0f};
        rt->set_anchored_position({0.0f, card != nullptr ? 64.0f : 150.0f});
        // Two lines of the small size fit the gap and the card's width in every language
        // (the longest lines run to some 55 letters), narrow enough to break them evenly.
        rt->set_size_delta({440.0f, 46.0f});
        auto* t = line->add_component<engine::UiText>();
        t->fontSize = 18.0f;
        t->bold = true;
        t->color = engine::Color{0.23f, 0.40f, 0.80f, 1.0f};
        t->wrap = true;
    }
    if (auto* t = line->get_component<engine::UiText>()) t->set_text(result);
}

}  // namespace game
