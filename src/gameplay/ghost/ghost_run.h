#pragma once
// A normal level's ghost: records the player's run as an input script, replays the best run
// so far beside the player as a translucent cat, and keeps a finished run as the new best
// when it beats the old one. The ghost has no body: it collides with nothing, takes nothing
// and makes no sound. Not in races (the bot is the opponent there), not without a data folder.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "gameplay/ghost/ghost_file.h"
#include "gameplay/ghost/ghost_replay.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace game {

class GhostRun : public engine::Component {
public:
    ENGINE_COMPONENT(GhostRun)

    /// The ghost's tint: a soft pale blue, more than half see-through.
    static constexpr engine::Color kTint{0.72f, 0.86f, 1.0f, 0.42f};

    static GhostRun* Instance(const engine::World& world) { return world.instance<GhostRun>(); }

    /// Gives a just-loaded level its ghost run when it is a normal level (a cat and a finish,
    /// not a race) and the world has a ghost host with a data folder. Returns the component (null when none was made).
    static GhostRun* attach(engine::World& world, const std::string& scene);

    void awake() override;
    void update() override;
    void on_destroy() override;

    /// The best run this level started with (nullopt: none, or it was refused).
    const std::optional<GhostFile>& best() const { return best_; }
    /// The input recorded so far, as a script.
    const engine::InputScript& recording() const { return recording_; }
    /// Frames of play counted so far (paused frames are not play).
    std::uint64_t play_frames() const { return frame_; }
    /// The replay (null when there is no ghost).
    const GhostReplay* replay() const { return replay_.get(); }
    /// The ghost's drawing object (null when there is no ghost).
    engine::GameObject* ghost_object() const { return ghost_.get(); }

    /// After the finish: "New best! 1.25 s faster than your ghost" and the like, in the
    /// current language; empty before it, or when the run does not count (a death, a race).
    std::string result_text() const;
    /// Whether this run was kept as the level's new best.
    bool saved_new_best() const { return saved_; }
    /// Shows result_text() on the level-complete page (a line of its own under the figures).
    void show_result_on(engine::GameObject& page);

    std::string scene;

private:
    void record_input();
    void step_ghost();
    void finish_run();
    void make_ghost_object();

    GhostHost* host_ = nullptr;
    std::optional<GhostFile> best_;
    std::unique_ptr<GhostReplay> replay_;
    engine::InputScript recording_;
    engine::Ref<engine::GameObject> ghost_;
    std::uint64_t frame_ = 0;
    float fade_ = 1.0f;  // the ghost fades out once it has finished
    bool done_ = false;
    bool saved_ = false;
    // What the finish said, kept as figures so the line is worded in the language shown.
    enum class Outcome { None, Kept, Beaten, Tied, Behind };
    Outcome outcome_ = Outcome::None;
    std::uint64_t margin_frames_ = 0;
};

}  // namespace game
