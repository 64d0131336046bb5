#pragma once
// The two small screens at the ends of play. StartGame is the boot scene's script: it hands
// over to the main menu at once. ExitGamePage asks whether to leave: it shows the promoted
// game's picture the hub downloaded, and offers to quit, to cancel (one step back on the
// back-key stack) or to open that game's store page. The hub's ExitPage step shows it.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/ui/graphic.h"
#include "services/services.h"

#include <string>
#include <string_view>

namespace engine {
class UiImage;
class World;
}  // namespace engine

namespace game {

class StartGame : public engine::Component {
public:
    ENGINE_COMPONENT(StartGame)

    /// The scene the boot names, as it spells it.
    static constexpr const char* kNextScene = "Mainmenu";
    /// The menu scene that spelling means.
    static std::string_view scene_for(std::string_view name);

    void start() override;
};

class ExitGamePage : public engine::Component, public ExitPageScreen {
public:
    ENGINE_COMPONENT(ExitGamePage)

    engine::Ref<engine::GameObject> page;     ///< the page shown and hidden
    engine::Ref<engine::UiImage> exitTexture; ///< the promotional picture
    CallMethod callMethod;                    ///< its back-key entry (cancel)

    static ExitGamePage* Instance(const engine::World& world);
    static void declare(engine::FieldTable<ExitGamePage>& t);

    void awake() override;
    void start() override;
    void on_destroy() override;

    /// Shows the page and puts its cancel on the back-key stack.
    void ShowExitPage() override;
    bool shown() const;

    void onExitPage();
    void cancleQuit();
    void openExitgameURL();

private:
    void take_picture();
};

}  // namespace game
