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

std::uint64_t track_state(std::uint64_t seed) { return seed ^ 0x5EEDE11D1E55ull; }

PieceDraw next_draw(engine::SmallRng& rng) {
    PieceDraw d;
    d.r = static_cast<int>(rng.next() % 15u);
    d.k = static_cast<int>(rng.next() % 3u);
    return d;
}

constexpr const char* kThemeKeys[] = {"forest", "cave", "snow", "lava"};

bool is_theme_key(std::string_view s) {
    return std::find(std::begin(kThemeKeys), std::end(kThemeKeys), s) != std::end(kThemeKeys);
}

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
            n = std::stoi(parts[2]);
        } catch (...) {
            return texture;
        }
        if (from == nullptr || from->decorations.empty() || to.decorations.empty()) return texture;
        const auto at = std::find(from->decorations.begin(), from->decorations.end(), n);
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
        .action("ChangeWorldInitiate", &EndlessRunnerGameManager::ChangeWorldInitiate)
        .action("pathGenerator", &EndlessRunnerGameManager::pathGenerator);
}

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

void EndlessRunnerGameManager::awake() {
    world().set_instance(this);
    Links& l = links(world());
    l.world_change = this;
    linked_ = true;
    const std::uint64_t s = seed != 0 ? static_cast<std::uint64_t>(seed) : world().random_seed();
    rng_.seed(track_state(s));
}

void EndlessRunnerGameManager::on_destroy() {
    world().drop_instance(this);
    if (linked_) links(world()).drop_world_change(this);
}

void EndlessRunnerGameManager::start() {
    worldIndex = 0;
    pathIndex = 0;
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
    pathGenerator();
    invoke_repeating(kPathInterval, kPathInterval, &EndlessRunnerGameManager::pathGenerator);
}

void EndlessRunnerGameManager::update() {
    if (worldChangeEvery <= 0.0f) return;
    const CatMovement* cat = CatMovement::Instance(world());
    if (cat == nullptr || cat->Distance < next_change_at_) return;
    if (!calm_here(cat->game_object().position().x)) return;
    next_change_at_ = cat->Distance + worldChangeEvery;
    ChangeWorldInitiate();
}

bool EndlessRunnerGameManager::calm_here(float cat_x) const {
    // Only at a calm piece's first metres, so the whole covered stretch lies on it.
    constexpr float kStartWindow = 10.0f;
    if (calmPieces.empty()) return true;
    const engine::GameObject* container = pathContainer.get();
    if (container == nullptr) return true;
    for (const engine::GameObject* piece : container->children()) {
        const float x0 = piece->position().x;
        if (cat_x < x0 || cat_x >= x0 + kStartWindow) continue;
        const std::string from = template_of(*piece);
        const std::string& key = from.empty() ? piece->name() : from;
        return std::find(calmPieces.begin(), calmPieces.end(), key) != calmPieces.end();
    }
    return false;
}

PieceDraw EndlessRunnerGameManager::draw() { return next_draw(rng_); }

std::vector<PieceDraw> EndlessRunnerGameManager::draws(std::uint64_t seed, int n) {
    engine::SmallRng rng(track_state(seed));
    std::vector<PieceDraw> out;
    for (int i = 0; i < n; ++i) out.push_back(next_draw(rng));
    return out;
}

void EndlessRunnerGameManager::pathGenerator() {
    engine::GameObject* container = pathContainer.get();
    if (container == nullptr || container->child_count() == 0) return;
    engine::GameObject* last = container->child(container->child_count() - 1);
    const engine::Vec3 at = last->position() + engine::Vec3{kPieceLength, 0.0f, 0.0f};
    const bool no_templates = differentWorldPaths.empty();
    if (static_cast<int>(container->child_count()) >= kMaxPieces || no_templates) {
        engine::GameObject* first = container->child(0);
        if (keepBehind >= 0.0f) {
            // A cat still on (or just past) the oldest piece would fall through the world.
            if (const CatMovement* cat = CatMovement::Instance(world())) {
                const float cat_x = cat->game_object().position().x;
                if (cat_x < first->position().x + kPieceLength + keepBehind) return;
            }
        }
        first->set_parent(nullptr);
        first->set_parent(container);
        first->set_position(at);
        return;
    }
    const auto [r, k] = draw();
    const pathContainerClass& set = differentWorldPaths.front();
    const auto& list = r <= 5 ? set.obstaclesPath : r <= 10 ? set.jumpPath : set.straightPath;
    if (list.empty()) {
        engine::log::warn("EndlessRunnerGameManager: a piece list is empty; no piece added");
        return;
    }
    const engine::Res<engine::Prefab>& chosen = list[static_cast<std::size_t>(k) % list.size()];
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr || !chosen) return;
    engine::GameObject* piece = scenes->instantiate(*chosen, at, 0.0f, container);
    if (piece == nullptr) {
        engine::log::warn("EndlessRunnerGameManager: the piece '{}' could not be made", chosen.name);
        return;
    }
    ++pathIndex;
    piece->set_name("path" + std::to_string(pathIndex));
    piece->set_position(at);
    // Pieces are drawn in one world's look; a new one takes the look of the world it joins.
    if (const materialsContainer* now = looks(worldIndex)) apply_looks(*piece, *now, false);
    piece->set_active(true);
    std::erase_if(made_, [](const Made& m) { return !m.piece; });
    made_.push_back(Made{piece->ref(), chosen.name});
}

std::string EndlessRunnerGameManager::template_of(const engine::GameObject& piece) const {
    for (const Made& m : made_) {
        if (m.piece.get() == &piece) return m.from;
    }
    return {};
}

void EndlessRunnerGameManager::ChangeWorldInitiate() {
    engine::log::info("LevelCompleteHit");
    ++world_changes_;
    // Four worlds: after the last comes the first again.
    const int worlds = materialsList.empty() ? 4 : static_cast<int>(materialsList.size());
    worldIndex = (worldIndex + 1) % worlds;
    _worldType = static_cast<worldType>(worldIndex % 4);
    auto* tweens = world().system<engine::TweenSystem>();
    if (tweens == nullptr) return;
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

void EndlessRunnerGameManager::updateColor(float val) {
    engine::SpriteRenderer* overlay = FadeImage.get();
    if (overlay == nullptr) return;
    // Unclamped on purpose: past 1 the colour overshoots, which the drawing clamps to opaque.
    const auto mix = [val](float a, float b) { return a * (1.0f - val) + b * val; };
    overlay->color = {mix(StartColor.r, EndColor.r), mix(StartColor.g, EndColor.g), mix(StartColor.b, EndColor.b),
                      mix(StartColor.a, EndColor.a)};
}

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

const materialsContainer* EndlessRunnerGameManager::looks(int index) const {
    if (index < 0 || static_cast<std::size_t>(index) >= materialsList.size()) return nullptr;
    return &materialsList[static_cast<std::size_t>(index)];
}

void EndlessRunnerGameManager::apply_looks(engine::GameObject& root, const materialsContainer& to, bool background) const {
    std::vector<engine::SpriteRenderer*> sprites;
    root.get_components_in_children(sprites, true);
    for (engine::SpriteRenderer* s : sprites) {
        if (FadeImage.get() == s) continue;
        const std::string now = s->sprite.str();
        const std::string next = retheme_texture(now, materialsList, to, background);
        if (next != now) s->sprite = next;
    }
}

}  // namespace game

namespace engine {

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

Json FieldTraits<game::materialsContainer>::write(const game::materialsContainer& m) {
    return Json{{"foreGroundMaterial", m.foreGroundMaterial},
                {"backGroundMaterial", m.backGroundMaterial},
                {"decorations", FieldTraits<std::vector<int>>::write(m.decorations)}};
}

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
        if (to->size() < 3) return it.key() + ": needs at least three pieces";
    }
    if (p.straightPath.empty() || p.jumpPath.empty() || p.obstaclesPath.empty()) {
        return "needs \"straightPath\", \"jumpPath\" and \"obstaclesPath\"";
    }
    out = std::move(p);
    return {};
}

Json FieldTraits<game::pathContainerClass>::write(const game::pathContainerClass& p) {
    using List = std::vector<Res<Prefab>>;
    return Json{{"straightPath", FieldTraits<List>::write(p.straightPath)},
                {"jumpPath", FieldTraits<List>::write(p.jumpPath)},
                {"obstaclesPath", FieldTraits<List>::write(p.obstaclesPath)}};
}

}  // namespace engine
