#pragma once
// The login service: turns a login type into events and remembers how the player logged in
// ("login_page_authetication_type"). It passes the sign-in service's events on to the
// screens, so a screen listens here whichever way the player logs in.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "services/facebook/picture.h"
#include "services/login/login_type.h"

#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class LoginHandler : public engine::Component {
public:
    ENGINE_COMPONENT(LoginHandler)
    using LoginType = game::LoginType;

    LoginType loginType = LoginType::GUEST;  ///< the type of the last login request

    // --- events (each may have no listeners) ---------------------------------------------
    engine::Event<> Authenticated;
    engine::Event<> AuthenticateFailed;
    engine::Event<std::string> LoadName;
    engine::Event<Sprite> LoadPicture;  ///< the sprite may be empty (a guest)
    engine::Event<> Share;

    static LoginHandler* Instance(const engine::World& world);

    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    void Login(LoginType type);
    void OnFacebookAuthenticated(LoginType type);
    void OnFacebookAuthenticationFailed();
    void OnFacebookLoadName(const std::string& name);
    void OnFacebookLoadPicture(const Sprite& image);
    void FacebookShare();
    LoginType getAuthenticatedType();
    bool isAuthenticated();
    void SignOut();

private:
    void listen();
    std::vector<engine::Subscription> facebook_;
};

/// Creates the persistent sign-in services of a world (the sign-in handler and the login
/// service) on one object, "SignIn". Returns it; null when it exists already.
engine::GameObject* create_signin_services(engine::World& world);

}  // namespace game
