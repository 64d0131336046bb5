/*
 * Runs the login screen: its buttons ask LoginHandler to sign the player in, and the handler's two
 * events bring the answer back. Sign-in starts only after both agreement boxes are ticked. Success
 * and failure both end in load_next, which leaves the scene once, either to the menu or to the
 * scene named in SignInSettings. Most services may be absent, and the code then falls back to
 * default settings, to untranslated text or to calling the result handler directly.
 */
#include "menus/login/login_scene_calls.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "services/services.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

// Compares names without regard to case. The parameters are copies because lower changes them in
// place.
bool same_scene(std::string a, std::string b) {
    auto lower = [](std::string& s) {
        // Taking the character as unsigned keeps bytes outside ASCII from reaching tolower as
        // negative values.
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    };
    lower(a);
    lower(b);
    return a == b;
}

constexpr const char* kMenuScene = "MainMenu";

}  // namespace

void LoginSceneCalls::declare(engine::FieldTable<LoginSceneCalls>& t) {
    t.field("Loading", &LoginSceneCalls::Loading)
        .field("privacyPolicyCheckbox", &LoginSceneCalls::privacyPolicyCheckbox)
        .field("userAgreementCheckbox", &LoginSceneCalls::userAgreementCheckbox)
        .field("LanguageSelection", &LoginSceneCalls::LanguageSelection)
        .action("Guest", &LoginSceneCalls::Guest)
        .action("Facebook", &LoginSceneCalls::Facebook)
        .action("Twitter", &LoginSceneCalls::Twitter)
        .action("PrivacyPolicy", &LoginSceneCalls::PrivacyPolicy)
        .action("UserAgreements", &LoginSceneCalls::UserAgreements)
        .action("OnLanguageSelectionClick", &LoginSceneCalls::OnLanguageSelectionClick);
}

void LoginSceneCalls::on_enable() {
    // Starts from an empty list, so enabling the component again cannot leave it subscribed twice
    // and answering one event two times.
    login_.clear();
    if (LoginHandler* h = LoginHandler::Instance(world())) {
        login_.push_back(h->Authenticated.subscribe([this] { OnAuthenticated(); }));
        login_.push_back(h->AuthenticateFailed.subscribe([this] { OnAuthentionFailed(); }));
    }
}

// The handlers capture this, so they are released as soon as the component is disabled.
void LoginSceneCalls::on_disable() { login_.clear(); }

// The keys are themselves English sentences, so returning the key still gives the player something
// readable when there is no language handler.
std::string LoginSceneCalls::text(const std::string& key) const {
    const LanguageHandler* lang = LanguageHandler::Instance(world());
    return lang != nullptr ? lang->GetCurrentLanguageText(key) : key;
}

// A checkbox that is not set in the scene counts as not ticked, so a missing reference blocks
// sign-in instead of letting it through. If both boxes are open, the player is told about the
// privacy policy first.
bool LoginSceneCalls::CheckAgreements() {
    const engine::Toggle* privacy = privacyPolicyCheckbox.get();
    const engine::Toggle* agreement = userAgreementCheckbox.get();
    if (privacy == nullptr || !privacy->isOn) {
        ShowToast(world(), text("Please Agree Privacy Policy"));
        return false;
    }
    if (agreement == nullptr || !agreement->isOn) {
        ShowToast(world(), text("Please Agree User Agreement"));
        return false;
    }
    return true;
}

void LoginSceneCalls::Guest() {
    if (!CheckAgreements()) return;
    if (LoginHandler* h = LoginHandler::Instance(world())) {
        // The result arrives through the events subscribed in on_enable, so nothing more happens
        // here.
        h->Login(LoginType::GUEST);
    } else {
        engine::log::error("LoginSceneCalls: no login service; going on as a guest");
        // A guest needs no account, so a missing service is treated as a success and the game goes
        // on.
        OnAuthenticated();
    }
}

void LoginSceneCalls::Facebook() {
    if (!CheckAgreements()) return;
    if (LoginHandler* h = LoginHandler::Instance(world())) {
        h->Login(LoginType::FACEBOOK);
    } else {
        engine::log::error("LoginSceneCalls: no login service; the sign-in fails");
        // Takes the same path as a refused sign-in: the player sees the message and still moves on
        // to the next scene.
        OnAuthentionFailed();
    }
}

void LoginSceneCalls::Twitter() {
    if (!CheckAgreements()) return;
    if (LoginHandler* h = LoginHandler::Instance(world())) h->loginType = LoginType::TWITTER;
}

void LoginSceneCalls::PrivacyPolicy() {
    const auto* s = world().service<SignInSettings>();
    // Without the service, the address comes from the defaults of a freshly made SignInSettings.
    // The agreement boxes are not checked, since the text must be readable before it is agreed to.
    const std::string url = s != nullptr ? s->privacy_policy_url : SignInSettings{}.privacy_policy_url;
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->OpenUrl(url);
    } else {
        engine::log::info("LoginSceneCalls: no browser in this build for the privacy policy");
    }
}

void LoginSceneCalls::UserAgreements() {
    const auto* s = world().service<SignInSettings>();
    const std::string url = s != nullptr ? s->user_agreement_url : SignInSettings{}.user_agreement_url;
    if (NativeBridge* bridge = NativeBridge::Instance(world())) {
        bridge->OpenUrl(url);
    } else {
        engine::log::info("LoginSceneCalls: no browser in this build for the user agreement");
    }
}

void LoginSceneCalls::OnAuthenticated() {
    // Shown before the load is requested, so the screen is already up when the scene begins to
    // change.
    if (engine::GameObject* l = Loading.get()) l->set_active(true);
    load_next();
}

// A failed sign-in does not keep the player here; the message is shown and the scene is left as
// after a success.
void LoginSceneCalls::OnAuthentionFailed() {
    ShowToast(world(), text("Authentication Failed"));
    load_next();
}

void LoginSceneCalls::OnLanguageSelectionClick() {
    if (engine::GameObject* p = LanguageSelection.get()) p->set_active(true);
}

// Chooses where to go after login, with the main menu as the fallback. If the settings name
// "Login" while the active scene is "login", for example, the two count as the same and the menu
// is chosen.
std::string LoginSceneCalls::next_scene() const {
    const auto* s = world().service<SignInSettings>();
    std::string next = s != nullptr ? s->next_scene : SignInSettings{}.next_scene;
    const auto* scenes = world().service<engine::SceneManager>();
    // Without a scene manager the scene's own name is unknown, so only an empty next scene leads
    // to the fallback.
    const std::string own = scenes != nullptr ? scenes->active_scene() : std::string();
    if (next.empty() || (!own.empty() && same_scene(next, own))) {
        // Handing over to itself would show the login scene for ever.
        engine::log::warn("LoginSceneCalls: the next scene '{}' is this scene or none; going to {}", next, kMenuScene);
        next = kMenuScene;
    }
    return next;
}

void LoginSceneCalls::load_next() {
    // Authenticated and a failure can both arrive for one press (a guest's events, a late
    // answer): the scene leaves once.
    if (leaving_) return;
    // Set before anything is loaded, so a second event that arrives meanwhile returns at the check
    // above.
    leaving_ = true;
    const std::string next = next_scene();
    // The menu is reached through the menu link and not loaded from here. The comparison ignores
    // case, so a setting of "mainmenu" takes this way too.
    if (same_scene(next, kMenuScene)) {
        // The menu canvas may be alive with its pages hidden: its own way back shows one.
        links(world()).menu->BackToMenu(world(), MenuLink::Return::MenuPage);
        return;
    }
    auto* scenes = world().service<engine::SceneManager>();
    if (scenes == nullptr || !scenes->load(next)) {
        engine::log::error("LoginSceneCalls: the next scene '{}' cannot be loaded", next);
        // The scene was not left after all, so the mark is taken back and another press of a
        // sign-in button can try again.
        leaving_ = false;
    }
}

}  // namespace game
