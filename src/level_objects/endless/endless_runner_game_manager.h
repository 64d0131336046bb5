#pragma once
// The endless track and its world change. Every 2.8 s (scaled time) one more path piece goes
// on the right end of `pathContainer`, 95 units past the last one; once ten pieces are live
// the oldest is moved to the front instead. A world change fades a full-screen overlay in,
// switches the looks of the ground and the background to the next world's while the screen
// is covered, and fades it out again.
//
// Looks ("materials") are theme art keys ("forest", "snow", ...): switching one retextures
// every sprite below the object whose look it is, so a piece drawn as the forest reads as the
// snow once switched. After the fourth world the change wraps round to the first.
#include "engine/base/random.h"
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_loader.h"
#include "game_core/game_core.h"

#include <string>
#include <vector>

namespace engine {
class SpriteRenderer;
}

namespace game {

enum class worldType { FOREST = 0, SNOW = 1, CAVE = 2, LAVA = 3 };

/// One world's looks: theme art keys for the ground pieces and for the background layers,
/// and the ground decorations of that theme in a common order, so a decoration keeps its
/// place in the row when the world changes (a tree becomes a snowy pine, not a stalactite).
struct materialsContainer {
    std::string foreGroundMaterial;  ///< art key of ground, platforms, hazards' rims ("forest")
    std::string backGroundMaterial;  ///< art key of the parallax layers ("forest")
    std::vector<int> decorations;    ///< standing decoration indices of this world, in row order
};

/// The piece templates a track is made of. Each list needs at least three entries.
struct pathContainerClass {
    std::vector<engine::Res<engine::Prefab>> straightPath;
    std::vector<engine::Res<engine::Prefab>> jumpPath;
    std::vector<engine::Res<engine::Prefab>> obstaclesPath;
};

/// One piece drawn: r picks the list (obstacles 0..5, jumps 6..10, straight 11..14), k the
/// entry in it (0..2).
struct PieceDraw {
    int r = 0;
    int k = 0;
};

class EndlessRunnerGameManager : public engine::Component, public WorldChangeLink {
public:
    ENGINE_COMPONENT(EndlessRunnerGameManager)

    static constexpr float kPathInterval = 2.8f;  ///< seconds between two pieces
    static constexpr float kPieceLength = 95.0f;  ///< units from one piece's origin to the next
    static constexpr int kMaxPieces = 10;         ///< live pieces before the oldest is reused

    // --- set in the scene ------------------------------------------------------------------
    worldType _worldType = worldType::FOREST;
    engine::Ref<engine::SpriteRenderer> FadeImage;  ///< the full-screen overlay
    float FadeTimer = 2.0f;                         ///< s, each fade's length, > 0. Default 2
    float FadeInDelay = 1.0f;                       ///< s, delay before each fade, >= 0. Default 1
    engine::Color EndColor{1.0f, 1.0f, 1.0f, 1.0f};  ///< overlay at value 1. Default white
    engine::Color StartColor{0.0f, 0.0f, 0.0f, 0.0f};  ///< overlay at value 0. Default clear
    engine::Ref<engine::GameObject> game_ForeGroundMat;  ///< everything drawn with the ground look
    engine::Ref<engine::GameObject> game_BackGroundMat;  ///< the parallax layers
    std::vector<materialsContainer> materialsList;       ///< looks by world index
    int worldIndex = 0;
    std::vector<pathContainerClass> differentWorldPaths;  ///< only the first entry is used
    engine::Ref<engine::GameObject> pathContainer;        ///< holds at least one piece at start
    int pathIndex = 0;                                    ///< pieces created so far
    /// Metres of the cat's run between two world changes it sets off itself; 0 (default):
    /// only when ChangeWorldInitiate is called.
    float worldChangeEvery = 0.0f;
    /// Pieces a change set off by distance may start on (templates, or the names of the
    /// scene's own starting pieces): ones that need no tap, since the veil hides the way for
    /// about three seconds. Empty (default): wherever the distance is reached.
    std::vector<std::string> calmPieces;
    /// Seed of the piece draws; 0 (default): from the run's seed.
    int seed = 0;
    /// Reuse the oldest piece only once the cat has left it this many units behind, so a cat
    /// slower than the track never has its ground taken away; < 0 reuses it regardless.
    float keepBehind = 40.0f;
    /// The HUD's progress bar, hidden at start: a track has no finish to show progress to.
    engine::Ref<engine::GameObject> hudProgress;

    /// The first n piece draws of a track seeded with `seed` (the scene's seed field).
    static std::vector<PieceDraw> draws(std::uint64_t seed, int n);

    /// The scene's manager; when none is registered, the first one found in the scene; when
    /// there is none, a new object "GameManager" with one.
    static EndlessRunnerGameManager* Instance(engine::World& world);

    static void declare(engine::FieldTable<EndlessRunnerGameManager>& t);
    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    /// Starts a world change (the runners' WorldChange entry points land here).
    void ChangeWorldInitiate() override;
    void pathGenerator();
    void updateColor(float val);
    void colorChangeComplete();

    /// The template a live piece was made from; empty for the scene's own starting pieces.
    std::string template_of(const engine::GameObject& piece) const;
    /// World changes started so far.
    int world_changes() const { return world_changes_; }

private:
    const materialsContainer* looks(int index) const;
    void apply_looks(engine::GameObject& root, const materialsContainer& to, bool background) const;
    PieceDraw draw();
    /// True when the cat is at the start of a calm piece (or no piece is named calm).
    bool calm_here(float cat_x) const;

    engine::SmallRng rng_;
    struct Made {
        engine::Ref<engine::GameObject> piece;
        std::string from;
    };
    std::vector<Made> made_;
    int world_changes_ = 0;
    float next_change_at_ = 0.0f;
    bool linked_ = false;
};

/// The art key that `texture` is drawn in for the given world looks ("ground_forest_fill"
/// and the snow looks give "ground_snow_fill"); unchanged when it names no theme. Decorations
/// ("deco_<key>_<n>") move to the same place in the new world's row.
std::string retheme_texture(const std::string& texture, const std::vector<materialsContainer>& worlds,
                            const materialsContainer& to, bool background);

}  // namespace game

namespace engine {

template <>
struct FieldTraits<game::materialsContainer> {
    static constexpr const char* kind = "world looks";
    static std::string read(const Json& j, game::materialsContainer& out, FieldContext& ctx);
    static Json write(const game::materialsContainer& m);
};

template <>
struct FieldTraits<game::pathContainerClass> {
    static constexpr const char* kind = "path pieces";
    static std::string read(const Json& j, game::pathContainerClass& out, FieldContext& ctx);
    static Json write(const game::pathContainerClass& p);
};

}  // namespace engine
