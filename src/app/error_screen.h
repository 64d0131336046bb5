#pragma once
// What the player sees when a scene cannot be loaded: the cause in plain words and a way
// on. With nothing on screen the error screen replaces the scene and leads to the first
// level; over a running scene an overlay shows instead, the scene waits paused behind it
// and Back returns to it. Built from data in code, so neither needs a file of its own.
#include "engine/core/component.h"
#include "engine/scene/fields.h"

#include <string>

namespace engine {
class UiText;
class World;
}  // namespace engine

namespace app {

class Game;

/// Replaces the current scene with the error screen. Returns false if even that failed.
bool show_error_screen(Game& game, const std::string& scene, const std::string& cause);

/// Shows the failure over the running scene, which stays loaded and paused until Back. A
/// second failure while the overlay is up replaces its text. False if it could not be built.
bool show_error_overlay(Game& game, const std::string& scene, const std::string& cause);

/// The player's line for a load failure: what went wrong, naming the scene, without the
/// loader's file and field details.
std::string plain_load_error(const std::string& scene, const std::string& cause);

/// The overlay's root. While it lives the world clock stands still; it gives back the time
/// scale it found when Back closes it or when it goes away with its scene.
class ErrorOverlay : public engine::Component {
public:
    ENGINE_COMPONENT(ErrorOverlay)

    engine::Ref<engine::UiText> message;  ///< the plain-words line
    engine::Ref<engine::UiText> detail;   ///< the loader's own text, small, for bug reports

    static void declare(engine::FieldTable<ErrorOverlay>& t);
    void awake() override;
    void on_destroy() override;

    /// Writes the failure into the labels.
    void show(const std::string& scene, const std::string& cause);
    /// Closes the overlay and lets the scene run on (the Back button).
    void Back();

    /// The overlay still showing in this world (not closing), or nullptr.
    static ErrorOverlay* find_open(const engine::World& world);

private:
    void resume();

    float resume_scale_ = 1.0f;  // the clock's scale when the overlay came up
    bool paused_ = false;
    bool closing_ = false;
};

}  // namespace app
