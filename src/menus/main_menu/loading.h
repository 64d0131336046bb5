#pragma once
// The loading page: a "Loading . . ." label that cycles its dots every 0.5 s, and one scene
// load per opening of the page, started 1 s after the first tick. The label's word follows
// the interface language with its dots kept: the page is its own observer of "Loading".
#include "engine/core/component.h"
#include "engine/scene/fields.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/routine.h"
#include "game_core/game_core.h"

#include <memory>

namespace engine {
class UiText;
}

namespace game {

class Loading : public engine::Component, public Observer {
public:
    ENGINE_COMPONENT(Loading)
    Loading() { key = kBaseText; }

    engine::Ref<engine::UiText> loadingText;  ///< the animated label

    std::shared_ptr<const engine::SceneManager::AsyncLoad> async;  ///< the pending load
    int dotCount = 0;        ///< dots shown after the label; kept between openings
    bool loadScene = false;  ///< a load was started for this opening of the page

    static void declare(engine::FieldTable<Loading>& t);

    engine::Routine AnimateLoadingText();
    engine::Routine LoadNewScene();
    /// The load failed: hides the page and shows the one the load was asked from.
    void ReturnAfterFailedLoad();

    /// What every caller does to open the page: show it, clear loadScene, start the dots.
    /// A second opening while a scene is still on its way is ignored (and logged).
    static void Open(engine::GameObject& loading_page);
    /// The page is shown and its load has been asked for (or is about to be) and not failed.
    static bool loading_now(const engine::GameObject& loading_page);

    /// The label's text without dots.
    static constexpr const char* kBaseText = "Loading";

    void on_enable() override;
    void on_disable() override;  // the page was hidden: the next opening may load again
    void on_destroy() override;
    /// The word in the current language, then the dots.
    void OnLanguageChanged(const std::string& value) override;

private:
    void show_text();
    bool opened_ = false;  // opened and not hidden since
    std::string base_text_ = kBaseText;
    LanguageHandler* language_ = nullptr;  // registered with while shown
};

}  // namespace game
