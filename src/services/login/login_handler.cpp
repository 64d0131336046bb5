/*
 * Turns a login request into events for the screens and keeps the login type and player name in
 * the preference store. A guest is answered directly from Login(). A Facebook login goes to the
 * sign-in handler, whose answers come back through the subscriptions made in listen(), are stored
 * where needed and are then raised again as this service's own events. The subscriptions live only
 * while the component is enabled. What was stored is what isAuthenticated() and
 * getAuthenticatedType() read later.
 */
#include "services/login/login_handler.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/prefs/preference_store.h"
#include "persistence/persistence.h"
#include "services/facebook/facebook_handler.h"
#include "services/hub/service_hub.h"
#include "services/hub/toast.h"

namespace game {

LoginHandler* LoginHandler::Instance(const engine::World& world) { return world.instance<LoginHandler>(); }

void LoginHandler::awake() { world().set_instance(this); }

void LoginHandler::on_destroy() { world().drop_instance(this); }

void LoginHandler::on_enable() { listen(); }

// The callbacks capture this, so they are let go as soon as the component is disabled.
void LoginHandler::on_disable() { facebook_.clear(); }

// Clearing first keeps a repeated call from subscribing twice, which would raise each event twice.
// If the sign-in handler is missing the list stays empty, and Login() takes that as the sign to
// try again.
void LoginHandler::listen() {
    facebook_.clear();
    FacebookHandler_TamVore* fb = FacebookHandler_TamVore::Instance(world());
    if (fb == nullptr) return;
    facebook_.push_back(fb->FacebookAuthenticated.subscribe([this](LoginType t) { OnFacebookAuthenticated(t); }));
    facebook_.push_back(fb->FacebookAuthenticateFailed.subscribe([this] { OnFacebookAuthenticationFailed(); }));
    facebook_.push_back(fb->FacebookLoadPicture.subscribe([this](const Sprite& s) { OnFacebookLoadPicture(s); }));
    facebook_.push_back(fb->FacebookLoadName.subscribe([this](const std::string& n) { OnFacebookLoadName(n); }));
    facebook_.push_back(fb->FacebookShare.subscribe([this] { FacebookShare(); }));
}

void LoginHandler::Login(LoginType type) {
    // Records the request before its outcome is known, so this field does not prove a login;
    // isAuthenticated() is the test for that.
    loginType = type;
    switch (type) {
        case LoginType::GUEST:
            // Nothing is stored: a guest stays "not authenticated".
            Authenticated();
            LoadName("Guest");
            LoadPicture(Sprite{});
            break;
        case LoginType::FACEBOOK: {
            // Offline, the player gets a toast and the handler is not asked, so neither
            // Authenticated nor AuthenticateFailed is raised. Fetching the hub also attaches it to
            // this world.
            if (!ServiceHub::get(world()).isInternetAvailable) {
                const auto* texts = world().service<ToastTexts>();
                ShowToast(world(), texts != nullptr ? texts->GetCurrentLanguageText("Network Not Available")
                                                    : std::string("Network Not Available"));
                break;
            }
            FacebookHandler_TamVore* fb = FacebookHandler_TamVore::Instance(world());
            if (fb == nullptr) {
                engine::log::error("LoginHandler: no sign-in service; the login fails");
                // Raised here because no handler exists to report the failure, and a waiting
                // screen still needs an answer.
                AuthenticateFailed();
                break;
            }
            // The handler may have come after this service woke: listen before asking.
            if (facebook_.empty() && is_active_and_enabled()) listen();
            fb->Login();
            break;
        }
        case LoginType::TWITTER:
            break;
    }
}

// The type is stored before the event is raised, so a listener that calls isAuthenticated()
// already gets true when a preference store exists. The argument is ignored: this path stores
// FACEBOOK, number 1.
void LoginHandler::OnFacebookAuthenticated(LoginType) {
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        prefs->set_int(keys::login_page_authetication_type, static_cast<int>(LoginType::FACEBOOK));
    }
    Authenticated();
}

void LoginHandler::OnFacebookAuthenticationFailed() { AuthenticateFailed(); }

void LoginHandler::OnFacebookLoadName(const std::string& name) {
    // Stored before LoadName is raised, so listeners that read the preference see the new name.
    if (auto* prefs = world().service<engine::PreferenceStore>()) prefs->set_string(keys::player_name, name);
    LoadName(name);
}

void LoginHandler::OnFacebookLoadPicture(const Sprite& image) { LoadPicture(image); }

void LoginHandler::FacebookShare() { Share(); }

// GUEST is also the answer when there is no store, no stored type or an unknown number such as 7;
// use isAuthenticated() to tell whether a login was stored.
LoginType LoginHandler::getAuthenticatedType() {
    auto* prefs = world().service<engine::PreferenceStore>();
    const int stored = prefs != nullptr ? prefs->get_int(keys::login_page_authetication_type, 0) : 0;
    engine::log::error("{}", stored);
    switch (stored) {
        case 1: return LoginType::FACEBOOK;
        case 2: return LoginType::TWITTER;
        default: return LoginType::GUEST;
    }
}

// Tests that the key exists, not its value, which is why a guest login must not write it.
bool LoginHandler::isAuthenticated() {
    auto* prefs = world().service<engine::PreferenceStore>();
    return prefs != nullptr && prefs->has(keys::login_page_authetication_type);
}

void LoginHandler::SignOut() {
    // The sign-in SDK keeps no session of ours to end: forgetting the type is the sign-out.
    if (auto* prefs = world().service<engine::PreferenceStore>()) {
        // With this key gone, isAuthenticated() turns false and the type reads as GUEST. No event
        // is raised, so a screen has to refresh itself after the call.
        prefs->remove(keys::login_page_authetication_type);
        prefs->remove(keys::player_name);
    }
    engine::log::error("Sign OUt Successfully");
}

// A null result means the service already exists, not that creation failed. The sign-in handler is
// added first, to give listen() the chance to find it; Login() listens again if it did not.
engine::GameObject* create_signin_services(engine::World& world) {
    if (LoginHandler::Instance(world) != nullptr) return nullptr;
    engine::GameObject* o = world.create_object("SignIn");
    o->set_persistent(true);
    o->add_component<FacebookHandler_TamVore>();
    o->add_component<LoginHandler>();
    return o;
}

}  // namespace game
