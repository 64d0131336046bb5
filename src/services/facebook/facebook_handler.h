#pragma once
// The sign-in service: initialises the SDK, logs the player in with read permissions, fetches
// the player's name and picture from the Graph API and logs page events. Results go out as
// the world's events (on this component, one per world); the login service listens to all of
// them and passes them on to the screens.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "services/facebook/facebook_sdk.h"
#include "services/facebook/picture.h"
#include "services/login/login_type.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace game {

class FacebookHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(FacebookHandler_TamVore)

    /// The read permissions asked for at login, in this order.
    static const std::vector<std::string>& read_permissions();
    /// The Android package of the sign-in app; without it, shares open on the web.
    static constexpr const char* kAppPackage = "com.facebook.katana";
    /// The profile picture's Graph query: JSON describing a 128 by 128 picture, no redirect.
    static constexpr const char* kPictureQuery = "/me/picture?g&width=128&height=128&redirect=false";
    static constexpr const char* kNameQuery = "me?fields=name";

    bool isInitialized = false;  ///< the SDK is initialised and the activation reported
    std::string userName;        ///< the last name received, length-limited for showing
    /// How pictures are fetched (the app sets them from the settings).
    net::WebOptions pictureOptions;
    PictureLimits pictureLimits = kProfilePictureLimits;

    // --- events (each may have no listeners) ---------------------------------------------
    engine::Event<LoginType> FacebookAuthenticated;  ///< at once when the player is logged in (always FACEBOOK)
    engine::Event<> FacebookShare;                   ///< right after the name and picture requests went out
    engine::Event<Sprite> FacebookLoadPicture;       ///< later, when the picture has arrived
    engine::Event<std::string> FacebookLoadName;     ///< later, when the name has arrived
    engine::Event<> FacebookAuthenticateFailed;      ///< a login ended without a logged-in player

    static FacebookHandler_TamVore* Instance(const engine::World& world);

    void awake() override;
    void on_destroy() override;

    void Initialize();
    void Login();
    void AuthCallback(const FacebookLoginResult& result);
    void LoadProfilePicture();
    void LoadName();
    std::string DeserializePictureUrl(const std::string& json);
    using PictureCallback = std::function<void(Texture)>;
    void DownloadPicture(const std::string& url, PictureCallback callback);
    void MyPictureCallback(Texture texture);
    Sprite ConvertToSprite(const Texture& texture) { return game::ConvertToSprite(texture); }
    void LogEvent(const std::string& page);
    void LogEvent(const std::string& page, int levelNo);

private:
    FacebookSdk* sdk() const;
    bool online() const;
    std::unique_ptr<PictureFetcher> pictures_;
};

}  // namespace game
