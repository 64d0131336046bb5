#pragma once
// The sign-in settings the screens read at run time ("signin" in the settings file): where the
// agreements are published and which scene follows the login scene. The app provides them to
// the world; a world without them uses these defaults.
#include <string>

namespace game {

struct SignInSettings {
    std::string privacy_policy_url = "https://catrun.example/privacy";        ///< the privacy-policy page
    std::string user_agreement_url = "https://catrun.example/user-agreement"; ///< the user-licence-agreement page
    /// The scene after the login scene: the service hub's hand-over scene setting once it has one.
    std::string next_scene = "MainMenu";
};

}  // namespace game
