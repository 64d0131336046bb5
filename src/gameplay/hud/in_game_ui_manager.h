#pragma once
// The level's HUD and the holder of its screens (pause, revive, level complete, level
// failed). After each frame's updates it reads the cat's run figures (time, distance, fish,
// progress) into its texts and slider; its buttons call Pause/Resume/Restart/Home/MoreGames
// through scene-bound button calls.
#include "engine/core/component.h"
#include "engine/core/world.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

namespace engine {
class UiText;
class Slider;
}  // namespace engine

namespace game {

class InGameUIManager : public engine::Component {
public:
    ENGINE_COMPONENT(InGameUIManager)

    // --- wired in the scene ------------------------------------------------------------
    engine::Ref<engine::GameObject> Hud;        ///< the HUD group; hidden when Lc opens
    engine::Ref<engine::GameObject> PausePage;
    engine::Ref<engine::GameObject> SaveMe;     ///< revive screen
    engine::Ref<engine::GameObject> Lc;         ///< level-complete screen
    engine::Ref<engine::GameObject> Lf;         ///< level-failed screen
    engine::Ref<engine::GameObject> youtext;    ///< label of the player's slider (race mode)
    engine::Ref<engine::UiText> TimeText;
    engine::Ref<engine::UiText> DistanceText;
    engine::Ref<engine::UiText> GemsText;
    engine::Ref<engine::UiText> DiamondsText;  ///< the level's diamonds in the top bar (optional)
    engine::Ref<engine::Slider> catslider;
    engine::Ref<engine::Slider> aislider;

    // --- state -----------------------------------------------------------------------------
    int diamond = 0;  ///< diamonds picked up in this level

    /// The HUD of the running level (set when the HUD starts; the name is kept as the rest
    /// of the game spells it).
    static InGameUIManager* Instamce(const engine::World& world) { return world.instance<InGameUIManager>(); }

    static void declare(engine::FieldTable<InGameUIManager>& t);
    void start() override;
    void late_update() override;
    void on_destroy() override;

    // --- operations ----------------------------------------------------------------------
    void Pause();
    void Resume();
    void Restart();
    void Home();
    void MoreGames();
    void countdiamond();
    /// The back key in the level: pauses, or resumes on the pause page; nothing while a
    /// result or revive screen is open.
    void back_key();

private:
    /// Runs time at normal speed and loads scene; should the load fail, the time scale the
    /// button found (a pause menu's 0) comes back, so the level does not run on under it.
    /// Leaving the level: normal speed for the next scene, and the found speed back when
    /// the load fails. False without a scene manager.
    bool begin_leaving();
    void end_leaving();
    void leave_for(const std::string& scene);
    float found_scale_ = 1.0f;
    // What the run texts show: rewritten only when the figure changes (about once a second
    // for time and distance); the first frame writes time and distance whatever they were.
    long shown_time_ = 0, shown_distance_ = 0;
    int shown_coins_ = 0;  // a run starts with none: the scene's text stands until the first fish
    int shown_diamonds_ = 0;  // as the fish: the scene's "0" stands until the first diamond
    bool run_texts_written_ = false;

    engine::Subscription leave_failed_;
    bool leaving_ = false;
};

}  // namespace game
