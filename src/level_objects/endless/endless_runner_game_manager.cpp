/*
 * Lays track pieces end to end inside pathContainer and, once the track is full, moves or replaces
 * the oldest one. awake() seeds the draw streams, start() records the starting pieces and puts
 * pathGenerator() on a repeating timer, and each placement is decided by choose_piece(). The
 * container's child order is the track order, first child oldest and last child furthest ahead,
 * and placement depends on it. Separately, update() starts a world change by distance: an overlay
 * fades in, colorChangeComplete() swaps textures by name, and the overlay fades out. worldIndex
 * links the two halves, since place() dresses new pieces in the current world's look.
 */
#include "level_objects/endless/endless_runner_game_manager.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture_scroll.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/object_tweens.h"
#include "engine/tween/tween_system.h"
#include "gameplay/gameplay.h"

#include <algorithm>

namespace game {

namespace {

// One seed feeds two streams. The different masks start them in different states, so the hardening
// rolls are not a copy of the fresh draws, yet the same seed still repeats both.
std::uint64_t track_state(std::uint64_t seed) { return seed ^ 0x5EEDE11D1E55ull; }
std::uint64_t harden_state(std::uint64_t seed) { return seed ^ 0x4A2DE5A1F0C3ull; }

// Draws r (0 to 14) and then k (0 to 2), in that order. place() reads r as a kind: 0 to 5 is an
// obstacle piece, 6 to 10 a jump, 11 to 14 a straight one, so the kinds hold six, five and four of
// the 15 values. k picks the piece within the list.
PieceDraw next_draw(engine::SmallRng& rng) {
    PieceDraw d;
    d.r = static_cast<int>(rng.next() % 15u);
    d.k = static_cast<int>(rng.next() % 3u);
    return d;
}

// A position that is absent or not an array gives zeros, and so does a single coordinate that is
// missing or not a number: [3, "a"] reads as {3, 0, 0}.
engine::Vec3 json_position(const engine::Json& spec) {
    const engine::Json* p = spec.is_object() && spec.contains("position") ? &spec["position"] : nullptr;
    engine::Vec3 v{};
    if (p == nullptr || !p->is_array()) return v;
    const auto at = [&](std::size_t i) { return i < p->size() && (*p)[i].is_number() ? (*p)[i].get<float>() : 0.0f; };
    return {at(0), at(1), at(2)};
}

constexpr const char* kThemeKeys[] = {"forest", "cave", "snow", "lava"};

bool is_theme_key(std::string_view s) {
    return std::find(std::begin(kThemeKeys), std::end(kThemeKeys), s) != std::end(kThemeKeys);
}

// Empty parts are kept, so joining the parts with '_' gives the input back: "a__b" splits into
// "a", "" and "b". retheme_texture() relies on this when it rebuilds a name.
std::vector<std::string> split(const std::string& s) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t at = s.find('_'); at != std::string::npos; at = s.find('_', from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + 1;
    }
    parts.push_back(s.substr(from));
    return parts;
}

}  // namespace

TrackDraws::TrackDraws(std::uint64_t seed) : fresh_(track_state(seed)), hard_(harden_state(seed)) {}

PieceDraw TrackDraws::fresh() { return next_draw(fresh_); }

// All three values are drawn before the roll is judged, so a refused call moves the stream as far
// as an accepted one. If hardening() gives 0.25, rolls 0 to 249 return a draw and 250 to 999
// return nullopt.
std::optional<PieceDraw> TrackDraws::harder(float metres, float from, float to) {
    const std::uint64_t roll = hard_.next() % 1000u;
    PieceDraw d;
    d.r = static_cast<int>(hard_.next() % 11u);  // obstacles 0..5, jumps 6..10: never straight
    d.k = static_cast<int>(hard_.next() % 3u);
    if (static_cast<float>(roll) >= hardening(metres, from, to) * 1000.0f) return std::nullopt;
    return d;
}

// The chance rises in a straight line from 0 at `from` to kHardest at `to`: with 200 and 600, a
// distance of 400 m gives half of kHardest. If `to` is not above `from`, the chance steps to
// kHardest just past `from`, and the division by zero or a negative span is never reached.
float hardening(float metres, float from, float to) {
    if (metres <= from) return 0.0f;
    if (to <= from || metres >= to) return EndlessRunnerGameManager::kHardest;
    return EndlessRunnerGameManager::kHardest * (metres - from) / (to - from);
}

// Only a straight piece can be hardened: the one just drawn while growing, or the oldest one once
// the track is full. Take a full track whose oldest piece is straight, with a hard draw of r = 7:
// if calm_left is true, that jump replaces it; if calm_left is false, the oldest piece is reused.
TrackChoice choose_piece(TrackDraws& draws, float metres, bool growing, bool oldest_straight, bool calm_left,
                         float from, float to) {
    // Both streams move on every placement, whatever it does, so one placement's outcome
    // never shifts the draws of the next.
    const PieceDraw fresh = growing ? draws.fresh() : PieceDraw{};
    const std::optional<PieceDraw> hard = draws.harder(metres, from, to);
    const bool straight = growing ? fresh.straight() : oldest_straight;
    TrackChoice c;
    if (straight && hard && calm_left) {
        c.draw = *hard;
        c.hardened = true;
    } else if (growing) {
        c.draw = fresh;
    } else {
        c.reuse_oldest = true;
    }
    return c;
}

// Carries a texture name into another world by swapping its theme part: with the key "cave",
// "ground_forest_top" becomes "ground_cave_top". A name with no theme part, or a world whose key
// is empty, leaves the texture as it is.
std::string retheme_texture(const std::string& texture, const std::vector<materialsContainer>& worlds,
                            const materialsContainer& to, bool background) {
    const std::string& key = background ? to.backGroundMaterial : to.foreGroundMaterial;
    if (key.empty()) return texture;
    std::vector<std::string> parts = split(texture);
    // "deco_<key>_<n>": the n-th decoration of one world is not the same kind in another, so
    // it moves by its place in the worlds' rows.
    if (parts.size() == 3 && parts[0] == "deco" && is_theme_key(parts[1])) {
        const materialsContainer* from = nullptr;
        for (const materialsContainer& w : worlds) {
            if (w.foreGroundMaterial == parts[1]) from = &w;
        }
        int n = 0;
        try {
            // stoi throws when the part does not begin with a number or the number does not fit an
            // int; such a name is kept unchanged.
            n = std::stoi(parts[2]);
        } catch (...) {
            return texture;
        }
        if (from == nullptr || from->decorations.empty() || to.decorations.empty()) return texture;
        const auto at = std::find(from->decorations.begin(), from->decorations.end(), n);
        // With {1, 2, 3} as the old world's row and {7, 9} as the new one's, decoration 3 has
        // place 2, and 2 % 2 = 0 picks 7. A number that is not in the old row is treated as place
        // 0.
        const std::size_t place = at == from->decorations.end() ? 0 : static_cast<std::size_t>(at - from->decorations.begin());
        return "deco_" + key + "_" + std::to_string(to.decorations[place % to.decorations.size()]);
    }
    bool changed = false;
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (is_theme_key(parts[i])) {
            changed = changed || parts[i] != key;
            parts[i] = key;
        }
        out += (i == 0 ? "" : "_") + parts[i];
    }
    return changed ? out : texture;
}

// The ranges here carry meaning for the code below: 0 for worldChangeEvery turns world changes
// off, and a negative keepBehind turns off the wait for the cat. Values given for _worldType,
// worldIndex and pathIndex do not survive start(), which resets all three.
void EndlessRunnerGameManager::declare(engine::FieldTable<EndlessRunnerGameManager>& t) {
    t.field("_worldType", &EndlessRunnerGameManager::_worldType).range(0, 3)
        .field("FadeImage", &EndlessRunnerGameManager::FadeImage)
        .field("FadeTimer", &EndlessRunnerGameManager::FadeTimer).unit("s").positive(60)
        .field("FadeInDelay", &EndlessRunnerGameManager::FadeInDelay).unit("s").range(0, 60)
        .field("EndColor", &EndlessRunnerGameManager::EndColor)
        .field("StartColor", &EndlessRunnerGameManager::StartColor)
        .field("game_ForeGroundMat", &EndlessRunnerGameManager::game_ForeGroundMat)
        .field("game_BackGroundMat", &EndlessRunnerGameManager::game_BackGroundMat)
        .field("materialsList", &EndlessRunnerGameManager::materialsList)
        .field("worldIndex", &EndlessRunnerGameManager::worldIndex).min(0)
        .field("differentWorldPaths", &EndlessRunnerGameManager::differentWorldPaths)
        .field("pathContainer", &EndlessRunnerGameManager::pathContainer)
        .field("pathIndex", &EndlessRunnerGameManager::pathIndex).min(0)
        .field("worldChangeEvery", &EndlessRunnerGameManager::worldChangeEvery).unit("m").range(0, 1e6)
        .field("calmPieces", &EndlessRunnerGameManager::calmPieces)
        .field("seed", &EndlessRunnerGameManager::seed)
        .field("keepBehind", &EndlessRunnerGameManager::keepBehind).unit("units").range(-1, 1000)
        .field("hudProgress", &EndlessRunnerGameManager::hudProgress)
        .field("startPieces", &EndlessRunnerGameManager::startPieces)
        .field("hardenFrom", &EndlessRunnerGameManager::hardenFrom).unit("m").range(0, 1e6)
        .field("hardenTo", &EndlessRunnerGameManager::hardenTo).unit("m").range(0, 1e6)
        .action("ChangeWorldInitiate", &EndlessRunnerGameManager::ChangeWorldInitiate)
        .action("pathGenerator", &EndlessRunnerGameManager::pathGenerator);
}

// Tries the registered instance first, then searches the object trees and registers what it finds,
// so later calls take the short way. If there is none, it creates an object with a manager on it,
// so the call can change the world.
EndlessRunnerGameManager* EndlessRunnerGameManager::Instance(engine::World& world) {
    if (auto* m = world.instance<EndlessRunnerGameManager>()) return m;
    for (engine::GameObject* root : world.roots()) {
        std::vector<EndlessRunnerGameManager*> found;
        root->get_components_in_children(found, true);
        if (!found.empty()) {
            world.set_instance(found.front());
            return found.front();
        }
    }
    engine::GameObject* obj = world.create_object("GameManager");
    return obj->add_component<EndlessRunnerGameManager>();
}

// The streams must be seeded here because start() already places a piece.
void EndlessRunnerGameManager::awake() {
    world().set_instance(this);
    Links& l = links(world());
    l.world_change = this;
    linked_ = true;
    // A seed of 0 asks for the world's random seed; any other value makes the draws repeatable
    // from run to run.
    const std::uint64_t s = seed != 0 ? static_cast<std::uint64_t>(seed) : world().random_seed();
    draws_ = TrackDraws(s);
}

void EndlessRunnerGameManager::on_destroy() {
    world().drop_instance(this);
    // linked_ is set only in awake(), so a manager that never got that far does not touch the
    // shared links.
    if (linked_) links(world()).drop_world_change(this);
}

// Resets the run's counters before looking at the scene, so they and the hidden progress bar are
// settled even when one of the early returns leaves the level without a track. An empty
// differentWorldPaths is no reason to stop: the starting pieces then circulate.
void EndlessRunnerGameManager::start() {
    worldIndex = 0;
    pathIndex = 0;
    placements_ = 0;
    _worldType = worldType::FOREST;
    next_change_at_ = worldChangeEvery;
    if (engine::GameObject* bar = hudProgress.get()) bar->set_active(false);
    if (!pathContainer) {
        engine::log::warn("EndlessRunnerGameManager on '{}': no 'pathContainer'; no track is built",
                          game_object().path());
        return;
    }
    if (pathContainer->child_count() == 0) {
        engine::log::warn("EndlessRunnerGameManager on '{}': '{}' holds no starting piece; no track is built",
                          game_object().path(), pathContainer->path());
        return;
    }
    if (differentWorldPaths.empty()) {
        engine::log::warn("EndlessRunnerGameManager on '{}': no path pieces ('differentWorldPaths' is empty); "
                          "the starting pieces are reused",
                          game_object().path());
    }
    if (startPieces.size() > pathContainer->child_count()) {
        engine::log::warn("EndlessRunnerGameManager on '{}': {} 'startPieces' for {} starting pieces; the rest are unused",
                          game_object().path(), startPieces.size(), pathContainer->child_count());
    }
    // The two lists run in parallel: entry i of start_from_ names the template of entry i of
    // start_pieces_. This has to be noted before the first pathGenerator() call, which may reorder
    // the children. A piece without a template gets an empty name, so its coins are not restored
    // and it never counts as straight.
    for (std::size_t i = 0; i < pathContainer->child_count(); ++i) {
        start_pieces_.push_back(pathContainer->child(i)->ref());
        start_from_.push_back(i < startPieces.size() && startPieces[i] ? startPieces[i].name : std::string());
    }
    // The direct call lays a piece at once; the timer makes its first call only after
    // kPathInterval.
    pathGenerator();
    invoke_repeating(kPathInterval, kPathInterval, &EndlessRunnerGameManager::pathGenerator);
}

void EndlessRunnerGameManager::update() {
    if (worldChangeEvery <= 0.0f) return;
    const CatMovement* cat = CatMovement::Instance(world());
    if (cat == nullptr || cat->Distance < next_change_at_) return;
    // A change that is due but finds no calm spot stays due, and is tried again on the next
    // update.
    if (!calm_here(cat->game_object().position().x)) return;
    // Counted from where the change really happened. With worldChangeEvery at 500 and a change
    // held back until 540 m, the next is due at 1040 m, not 1000 m.
    next_change_at_ = cat->Distance + worldChangeEvery;
    ChangeWorldInitiate();
}

// Compares the cat's x with each piece's own x, its left edge here. For a piece at x = 40 the
// window is 40 up to, but not including, 50. With no calmPieces listed, or no container, every
// place will do.
bool EndlessRunnerGameManager::calm_here(float cat_x) const {
    // Only at a calm piece's first metres, so the whole covered stretch lies on it.
    constexpr float kStartWindow = 10.0f;
    if (calmPieces.empty()) return true;
    const engine::GameObject* container = pathContainer.get();
    if (container == nullptr) return true;
    for (const engine::GameObject* piece : container->children()) {
        const float x0 = piece->position().x;
        if (cat_x < x0 || cat_x >= x0 + kStartWindow) continue;
        return is_calm(*piece);
    }
    return false;
}

// calmPieces may hold two sorts of names: template names for pieces made by place(), and object
// names for the starting pieces, which template_of() does not know.
bool EndlessRunnerGameManager::is_calm(const engine::GameObject& piece) const {
    if (calmPieces.empty()) return true;
    const std::string from = template_of(piece);
    const std::string& key = from.empty() ? piece.name() : from;
    return std::find(calmPieces.begin(), calmPieces.end(), key) != calmPieces.end();
}

// Tells whether a calm piece would remain if `except` were taken away; null leaves nothing out.
// choose_piece() uses the answer to keep a straight piece that would otherwise give way, since
// update() needs a calm piece to start a world change. pathContainer must be set, which
// pathGenerator() checks before calling.
bool EndlessRunnerGameManager::calm_left(const engine::GameObject* except) const {
    if (calmPieces.empty()) return true;
    for (const engine::GameObject* piece : pathContainer->children()) {
        if (piece != except && is_calm(*piece)) return true;
    }
    return false;
}

// Unlike template_of(), this also covers the starting pieces, through the parallel lists filled in
// start(). Empty means the template is unknown.
std::string EndlessRunnerGameManager::source_of(const engine::GameObject& piece) const {
    std::string from = template_of(piece);
    if (!from.empty()) return from;
    for (std::size_t i = 0; i < start_pieces_.size(); ++i) {
        if (start_pieces_[i].get() == &piece) return start_from_[i];
    }
    return {};
}

// Looks through the first path set and then startPieces, so a name found in both resolves to the
// path set's entry. Entries that are not set are passed over. The pointer leads into those lists
// and holds only while they are unchanged.
const engine::Res<engine::Prefab>* EndlessRunnerGameManager::template_named(const std::string& name) const {
    if (name.empty()) return nullptr;
    const auto in = [&](const std::vector<engine::Res<engine::Prefab>>& list) -> const engine::Res<engine::Prefab>* {
        for (const auto& t : list) {
            if (t.name == name && t) return &t;
        }
        return nullptr;
    };
    if (!differentWorldPaths.empty()) {
        const pathContainerClass& set = differentWorldPaths.front();
        for (const auto* list : {&set.straightPath, &set.jumpPath, &set.obstaclesPath}) {
            if (const auto* t = in(*list)) return t;
        }
    }
    return in(startPieces);
}

// Judged by template name, so a starting piece counts too when its startPieces entry has the name
// of a straight template.
bool EndlessRunnerGameManager::is_straight(const std::string& from) const {
    if (from.empty() || differentWorldPaths.empty()) return false;
    const auto& list = differentWorldPaths.front().straightPath;
    return std::any_of(list.begin(), list.end(), [&](const auto& t) { return t.name == from; });
}

// Replays the fresh stream for a seed from its beginning, on a local TrackDraws, so a running
// track's own draws do not move.
std::vector<PieceDraw> EndlessRunnerGameManager::draws(std::uint64_t seed, int n) {
    TrackDraws d(seed);
    std::vector<PieceDraw> out;
    for (int i = 0; i < n; ++i) out.push_back(d.fresh());
    return out;
}

// One call lays at most one piece. Below kMaxPieces a new piece is added in front; at the limit
// the oldest is moved to the front or destroyed for a harder one. Without templates the oldest is
// always moved.
void EndlessRunnerGameManager::pathGenerator() {
    engine::GameObject* container = pathContainer.get();
    if (container == nullptr || container->child_count() == 0) return;
    engine::GameObject* last = container->child(container->child_count() - 1);
    // Worked out before any piece is moved or removed, because it depends on which child is last
    // now.
    const engine::Vec3 at = last->position() + engine::Vec3{kPieceLength, 0.0f, 0.0f};
    const bool no_templates = differentWorldPaths.empty();
    const bool growing = static_cast<int>(container->child_count()) < kMaxPieces && !no_templates;
    engine::GameObject* first = container->child(0);
    if (!growing && keepBehind >= 0.0f) {
        // A cat still on (or just past) the oldest piece would fall through the world.
        if (const CatMovement* cat = CatMovement::Instance(world())) {
            const float cat_x = cat->game_object().position().x;
            // With the oldest piece at x = 0 and keepBehind at 10, nothing happens until the cat
            // reaches kPieceLength + 10. Returning here, before the draws and the placement count,
            // keeps the track's sequence independent of how long the cat takes.
            if (cat_x < first->position().x + kPieceLength + keepBehind) return;
        }
    }
    const auto move_oldest = [&] {
        // Detaching and attaching again puts the piece at the end of the child order, where the
        // next call looks for the front of the track. The position is set afterwards so that it
        // holds whatever the change of parent did.
        first->set_parent(nullptr);
        first->set_parent(container);
        first->set_position(at);
        restore_coins(*first, source_of(*first));
    };
    if (no_templates) {
        move_oldest();
        return;
    }
    ++placements_;
    // This is the length of track laid by placements, not the distance run, so hardening follows
    // the track ahead of the cat. The starting pieces are not counted.
    const float metres = static_cast<float>(placements_) * kPieceLength;
    // While growing no piece leaves, so nothing is left out of the calm check; on a full track the
    // oldest is about to go and must not count as the calm piece that remains.
    const TrackChoice c = choose_piece(draws_, metres, growing, !growing && is_straight(source_of(*first)),
                                       calm_left(growing ? nullptr : first), hardenFrom, hardenTo);
    if (c.reuse_oldest) {
        move_oldest();
        return;
    }
    if (c.hardened) ++hardened_;
    if (!growing) {
        // Only straight pieces give way, and a placement never draws one again once the
        // track is grown: the replaced piece is done with.
        std::erase_if(made_, [&](const Made& m) { return !m.piece || m.piece.get() == first; });
        // Detached before it is destroyed, so the container's children no longer include it when
        // the replacement is placed.
        first->set_parent(nullptr);
        world().destroy(*first);
    }
    place(c.draw, at);
}

// Needs a non-empty differentWorldPaths, which pathGenerator() makes sure of by returning earlier
// when there are no templates. Each way out before the piece exists leaves pathIndex as it was.
void EndlessRunnerGameManager::place(const PieceDraw& d, engine::Vec3 at) {
    engine::GameObject* container = pathContainer.get();
    const pathContainerClass& set = differentWorldPaths.front();
    const auto& list = d.r <= 5 ? set.obstaclesPath : d.r <= 10 ? set.jumpPath : set.straightPath;
    if (list.empty()) {
        engine::log::warn("EndlessRunnerGameManager: a piece list is empty; no piece added");
        return;
    }
    // k is 0 to 2, and the JSON reader demands at least three pieces per list, so the modulo only
    // matters for shorter lists set in another way: with two pieces, k = 2 wraps to the first.
    const engine::Res<engine::Prefab>& chosen = list[static_cast<std::size_t>(d.k) % list.size()];
    // Drops entries whose piece is gone, so made_ does not pile up dead handles over a long run.
    std::erase_if(made_, [](const Made& m) { return !m.piece; });
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr || !chosen) return;
    engine::GameObject* piece = scenes->instantiate(*chosen, at, 0.0f, container);
    if (piece == nullptr) {
        engine::log::warn("EndlessRunnerGameManager: the piece '{}' could not be made", chosen.name);
        return;
    }
    // Counted only once the piece exists, so the names run path1, path2 and on without gaps.
    ++pathIndex;
    piece->set_name("path" + std::to_string(pathIndex));
    piece->set_position(at);
    // Pieces are drawn in one world's look; a new one takes the look of the world it joins.
    if (const materialsContainer* now = looks(worldIndex)) apply_looks(*piece, *now, false);
    piece->set_active(true);
    // The template name is kept because the object now has a name of its own; template_of() needs
    // it for the calm, straight and coin checks.
    made_.push_back(Made{piece->ref(), chosen.name});
}

// Refills a reused piece from its template's JSON: coins still there go back to their places, and
// missing ones are made again. Does nothing when the template is unknown or either side has no
// "Coins" group.
void EndlessRunnerGameManager::restore_coins(engine::GameObject& piece, const std::string& from) {
    const engine::Res<engine::Prefab>* t = template_named(from);
    engine::GameObject* coins = piece.find_child("Coins");
    if (t == nullptr || coins == nullptr) return;
    const engine::Json& spec = (**t).spec;
    if (!spec.is_object() || !spec.contains("children") || !spec["children"].is_array()) return;
    const engine::Json* group = nullptr;
    for (const engine::Json& c : spec["children"]) {
        if (c.is_object() && c.value("name", "") == "Coins") group = &c;
    }
    if (group == nullptr || !group->contains("children") || !(*group)["children"].is_array()) return;
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr) return;
    for (const engine::Json& coin : (*group)["children"]) {
        // Coins are matched by name, so names must be unique within a group: two entries with one
        // name would share a single object, left at the later entry's position. Entries without a
        // name are skipped.
        const std::string name = coin.is_object() ? coin.value("name", "") : std::string();
        if (name.empty()) continue;
        const engine::Vec3 local = json_position(coin);
        // One the magnet drew off its place without the cat taking it goes back there too.
        if (engine::GameObject* there = coins->find_child(name)) {
            there->set_local_position(local);
            continue;
        }
        // The coin's own JSON serves as a small prefab, so one coin can be made without building
        // the whole piece. instantiate() gets a world position, hence the group's position plus
        // the local one; the local position is then set exactly.
        engine::GameObject* made = scenes->instantiate(engine::Prefab{t->name + "/Coins/" + name, coin},
                                                       coins->position() + local, 0.0f, coins);
        if (made == nullptr) continue;
        made->set_name(name);
        made->set_local_position(local);
    }
}

// Knows only the pieces recorded by place(); a starting piece gives an empty string, which the
// callers take as "not made here".
std::string EndlessRunnerGameManager::template_of(const engine::GameObject& piece) const {
    for (const Made& m : made_) {
        if (m.piece.get() == &piece) return m.from;
    }
    return {};
}

// Only the first half of the change happens here: the index moves on and the overlay starts to
// fade in. From now on place() uses the new world's look, while pieces already on the track keep
// the old one until colorChangeComplete().
void EndlessRunnerGameManager::ChangeWorldInitiate() {
    engine::log::info("LevelCompleteHit");
    ++world_changes_;
    // Four worlds: after the last comes the first again.
    const int worlds = materialsList.empty() ? 4 : static_cast<int>(materialsList.size());
    // With four looks, index 3 goes back to 0. With more, the enum below wraps on its own: index 4
    // is paired with world type 0.
    worldIndex = (worldIndex + 1) % worlds;
    _worldType = static_cast<worldType>(worldIndex % 4);
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) return;
    // The tween callbacks can run after this component is gone, so they hold a handle and check it
    // on each call instead of capturing `this`.
    auto self = ref<EndlessRunnerGameManager>();
    engine::tween_value(tweens->tweens(), game_object(), 0.0f, 3.0f, FadeTimer,
                        [self](float v) {
                            if (auto* m = self.get()) m->updateColor(v);
                        })
        .delay(FadeInDelay)
        .on_complete([self] {
            if (auto* m = self.get()) m->colorChangeComplete();
        });
}

// 0 gives StartColor and 1 gives EndColor. The tweens run up to 3, where alphas of 0 and 1 mix to
// 3, so the overlay stays fully covering for the part of the fade above 1.
void EndlessRunnerGameManager::updateColor(float val) {
    engine::SpriteRenderer* overlay = FadeImage.get();
    if (overlay == nullptr) return;
    // Unclamped on purpose: past 1 the colour overshoots, which the drawing clamps to opaque.
    const auto mix = [val](float a, float b) { return a * (1.0f - val) + b * val; };
    overlay->color = {mix(StartColor.r, EndColor.r), mix(StartColor.g, EndColor.g), mix(StartColor.b, EndColor.b),
                      mix(StartColor.a, EndColor.a)};
}

// Runs at the end of the fade-in, so the textures change behind the overlay; only then does the
// second tween take it from 3 back to 0. If the new world has no looks, the overlay still has to
// fade out, so that case only warns.
void EndlessRunnerGameManager::colorChangeComplete() {
    if (const materialsContainer* to = looks(worldIndex)) {
        if (engine::GameObject* fg = game_ForeGroundMat.get()) apply_looks(*fg, *to, false);
        if (engine::GameObject* bg = game_BackGroundMat.get()) apply_looks(*bg, *to, true);
    } else {
        engine::log::warn("EndlessRunnerGameManager: no looks for world {}; the looks stay", worldIndex);
    }
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) return;
    auto self = ref<EndlessRunnerGameManager>();
    engine::tween_value(tweens->tweens(), game_object(), 3.0f, 0.0f, FadeTimer, [self](float v) {
        if (auto* m = self.get()) m->updateColor(v);
    }).delay(FadeInDelay);
}

// Null for an index outside the list. With an empty materialsList worldIndex still cycles through
// four values, and each of them ends here as null.
const materialsContainer* EndlessRunnerGameManager::looks(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= materialsList.size()) return nullptr;
    return &materialsList[static_cast<std::size_t>(index)];
}

void EndlessRunnerGameManager::apply_looks(engine::GameObject& root, const materialsContainer& to, bool background) const {
    std::vector<engine::SpriteRenderer*> sprites;
    root.get_components_in_children(sprites, true);
    for (engine::SpriteRenderer* s : sprites) {
        // The overlay may sit under the same root, and its picture belongs to no world.
        if (FadeImage.get() == s) continue;
        const std::string now = s->sprite.str();
        const std::string next = retheme_texture(now, materialsList, to, background);
        if (next != now) s->sprite = next;
    }
}

}  // namespace game

namespace engine {

// Returns an empty string on success, otherwise a message that starts with the failing key.
// Entries are gathered in a local value and moved out at the end, so an error leaves `out`
// untouched. A missing entry is accepted and keeps its default.
std::string FieldTraits<game::materialsContainer>::read(const Json& j, game::materialsContainer& out, FieldContext& ctx) {
    if (!j.is_object()) return "expected {\"foreGroundMaterial\": ..., \"backGroundMaterial\": ...}";
    game::materialsContainer m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        std::string e;
        if (it.key() == "foreGroundMaterial") {
            e = FieldTraits<std::string>::read(it.value(), m.foreGroundMaterial, ctx);
        } else if (it.key() == "backGroundMaterial") {
            e = FieldTraits<std::string>::read(it.value(), m.backGroundMaterial, ctx);
        } else if (it.key() == "decorations") {
            e = FieldTraits<std::vector<int>>::read(it.value(), m.decorations, ctx);
        } else {
            e = "unknown entry '" + it.key() + "'";
        }
        if (!e.empty()) return it.key() + ": " + e;
    }
    out = std::move(m);
    return {};
}

// Uses the keys that read() accepts, so what is written can be read back; a key renamed on one
// side only would be refused as unknown.
Json FieldTraits<game::materialsContainer>::write(const game::materialsContainer& m) {
    return Json{{"foreGroundMaterial", m.foreGroundMaterial},
                {"backGroundMaterial", m.backGroundMaterial},
                {"decorations", FieldTraits<std::vector<int>>::write(m.decorations)}};
}

// Stricter than the looks reader: all three lists must be present. As there, `out` changes only
// when everything has been read.
std::string FieldTraits<game::pathContainerClass>::read(const Json& j, game::pathContainerClass& out, FieldContext& ctx) {
    if (!j.is_object()) return "expected {\"straightPath\": [...], \"jumpPath\": [...], \"obstaclesPath\": [...]}";
    game::pathContainerClass p;
    using List = std::vector<Res<Prefab>>;
    for (auto it = j.begin(); it != j.end(); ++it) {
        List* to = it.key() == "straightPath" ? &p.straightPath
                   : it.key() == "jumpPath"   ? &p.jumpPath
                   : it.key() == "obstaclesPath" ? &p.obstaclesPath
                                                 : nullptr;
        if (to == nullptr) return "unknown entry '" + it.key() + "'";
        if (std::string e = FieldTraits<List>::read(it.value(), *to, ctx); !e.empty()) return it.key() + ": " + e;
        // Three is the number of values k can take in a draw, so each k has a piece of its own.
        if (to->size() < 3) return it.key() + ": needs at least three pieces";
    }
    // A list that was given has at least three pieces by now, so an empty one here means its key
    // was missing.
    if (p.straightPath.empty() || p.jumpPath.empty() || p.obstaclesPath.empty()) {
        return "needs \"straightPath\", \"jumpPath\" and \"obstaclesPath\"";
    }
    out = std::move(p);
    return {};
}

// A set with fewer than three pieces in a list can be written, but read() will refuse it.
Json FieldTraits<game::pathContainerClass>::write(const game::pathContainerClass& p) {
    using List = std::vector<Res<Prefab>>;
    return Json{{"straightPath", FieldTraits<List>::write(p.straightPath)},
                {"jumpPath", FieldTraits<List>::write(p.jumpPath)},
                {"obstaclesPath", FieldTraits<List>::write(p.obstaclesPath)}};
}

}  // namespace engine
