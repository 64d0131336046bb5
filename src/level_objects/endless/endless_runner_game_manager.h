#pragma once
// The endless track and its world change. Every 2.8 s (scaled time) one more path piece goes
// on the right end of `pathContainer`, 95 units past the last one; once ten pieces are live
// the oldest is moved to the front instead. A world change fades a full-screen overlay in,
// switches the looks of the ground and the background to the next world's while the screen
// is covered, and fades it out again.
//
// The track hardens with distance: from `hardenFrom` on, a straight piece due (new or reused)
// may become a jump or an obstacle instead, with a chance rising to kHardest at `hardenTo`,
// until all straights but one calm piece (kept for the world changes to start on) are gone.
// A reused piece gets its coins back.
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

#include <optional>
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
    bool straight() const { return r >= 11; }
};

/// The random side of a track, in placement order: the growing track's draws, and for every
/// placement whether it hardens a straight piece and into what. The two come from separate
/// streams, so hardening leaves the growing track's draws as they were.
class TrackDraws {
public:
    explicit TrackDraws(std::uint64_t seed = 1);
    /// A draw of the growing track (uniform r in [0, 15), k in [0, 3)).
    PieceDraw fresh();
    /// With chance hardening(metres, ...): a jump or obstacle draw; nullopt otherwise.
    /// Always takes the same amount from its stream.
    std::optional<PieceDraw> harder(float metres, float from, float to);

private:
    engine::SmallRng fresh_;
    engine::SmallRng hard_;
};

/// The chance that a straight piece placed `metres` from the track's start is made harder:
/// 0 up to `from`, rising evenly to kHardest at `to` and staying there.
float hardening(float metres, float from, float to);

/// What one placement does. `oldest_straight` and `calm_left` describe the live pieces: the
/// oldest is a straight piece (only when reusing), and a calm piece stays live besides the
/// one this placement could change. Runtime and tools share it, so both lay the same track.
struct TrackChoice {
    bool reuse_oldest = false;  ///< move the oldest piece to the front as it stands
    PieceDraw draw;             ///< otherwise: the piece to place
    bool hardened = false;      ///< a straight piece was due and this harder one comes instead
};
TrackChoice choose_piece(TrackDraws& draws, float metres, bool growing, bool oldest_straight, bool calm_left,
                         float from, float to);

class EndlessRunnerGameManager : public engine::Component, public WorldChangeLink {
public:
    ENGINE_COMPONENT(EndlessRunnerGameManager)

    static constexpr float kPathInterval = 2.8f;  ///< seconds between two pieces
    static constexpr float kPieceLength = 95.0f;  ///< units from one piece's origin to the next
    static constexpr int kMaxPieces = 10;         ///< live pieces before the oldest is reused
    static constexpr float kHardest = 0.6f;       ///< top chance that a straight piece hardens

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
    /// The templates the scene's own starting pieces were made from, in order, so they count
    /// as their kind and get their coins back when reused; empty (default): they count as
    /// neither and keep what the cat left.
    std::vector<engine::Res<engine::Prefab>> startPieces;
    /// Metres from the track's start where straight pieces begin to harden (default 950,
    /// past the first round of ten pieces) and where hardening is at its most (default 2850).
    float hardenFrom = 950.0f;
    float hardenTo = 2850.0f;

    /// The first n draws of the growing track seeded with `seed` (the scene's seed field).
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
    /// Pieces placed so far, new or reused (the starting pieces not counted).
    int placements() const { return placements_; }
    /// Placements where a harder piece came instead of a straight one.
    int hardened() const { return hardened_; }

private:
    struct Made {
        engine::Ref<engine::GameObject> piece;
        std::string from;
    };
    const materialsContainer* looks(int index) const;
    void apply_looks(engine::GameObject& root, const materialsContainer& to, bool background) const;
    /// True when the cat is at the start of a calm piece (or no piece is named calm).
    bool calm_here(float cat_x) const;
    bool is_calm(const engine::GameObject& piece) const;
    /// The template a piece came from, the starting pieces' included; empty when unknown.
    std::string source_of(const engine::GameObject& piece) const;
    bool is_straight(const std::string& from) const;
    const engine::Res<engine::Prefab>* template_named(const std::string& name) const;
    /// Whether a live piece other than `except` is calm.
    bool calm_left(const engine::GameObject* except) const;
    /// Makes a piece of `d`'s template at `at`.
    void place(const PieceDraw& d, engine::Vec3 at);
    /// Puts back the coins the cat took from a piece made from template `from`.
    void restore_coins(engine::GameObject& piece, const std::string& from);

    TrackDraws draws_;
    std::vector<Made> made_;
    std::vector<std::string> start_from_;  // startPieces' names, by starting child
    std::vector<engine::Ref<engine::GameObject>> start_pieces_;
    int placements_ = 0;
    int hardened_ = 0;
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
