#pragma once
// The login scene's buttons: the two agreement boxes (checked in order on every press), play
// as a guest, sign in, the Twitter button that only records the choice, the two agreement
// pages and the language pop-up. Signed in or not, the scene then moves on to the next scene;
// it never loads itself again.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"

#include <string>
#include <vector>

namespace engine {
class Toggle;
}

namespace game {

class LoginSceneCalls : public engine::Component {
public:
    ENGINE_COMPONENT(LoginSceneCalls)

    engine::Ref<engine::GameObject> Loading;          ///< shown while the next scene loads
    engine::Ref<engine::Toggle> privacyPolicyCheckbox;
    engine::Ref<engine::Toggle> userAgreementCheckbox;
    engine::Ref<engine::GameObject> LanguageSelection;  ///< the language pop-up

    static void declare(engine::FieldTable<LoginSceneCalls>& t);
    void on_enable() override;
    void on_disable() override;

    bool CheckAgreements();
    void Guest();
    void Facebook();
    void Twitter();
    void PrivacyPolicy();
    void UserAgreements();
    void OnAuthenticated();
    void OnAuthentionFailed();
    void OnLanguageSelectionClick();

    /// The scene this one hands over to: the setting, unless it names this scene.
    std::string next_scene() const;

private:
    std::string text(const std::string& key) const;
    void load_next();
    std::vector<engine::Subscription> login_;
    bool leaving_ = false;
};

}  // namespace game
