#pragma once
// The friends page: signs in again when the player signed in before, lists the friends who
// play with their pictures and a tick box each, asks the ticked friends for help, and sorts
// the requests received by the friend who sent them. FacebookRequestFriendsHandler runs the
// page, FacebookFriendsHandler fills the list, UserItem is one row (a copy of a template).
// Every Graph request goes through the sign-in SDK; a failed one is logged and the page stays.
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/scene/fields.h"
#include "services/services.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class Toggle;
class UiImage;
class UiText;
}  // namespace engine

namespace game {

class FacebookRequestFriendsHandler : public engine::Component {
public:
    ENGINE_COMPONENT(FacebookRequestFriendsHandler)

    engine::Ref<engine::GameObject> m_FacebookLoginButton;
    engine::Ref<engine::GameObject> m_FacebookRequestButton;  ///< shown once signed in
    engine::Ref<engine::Toggle> SelectAll;
    engine::Ref<engine::Button> AskSelectedButton;
    engine::Ref<engine::UiText> StatusText;     ///< one line on what the page is doing (optional)
    engine::Ref<engine::UiText> PlayerName;     ///< the signed-in player's name (optional)
    engine::Ref<engine::UiImage> PlayerPicture; ///< the signed-in player's picture (optional)

    game::AppRequests AppRequests;
    game::FacebookFriends FacebookFriends;
    std::map<std::string, AppRequestsAskGet> AppRequestsByFriend;  ///< by sender id
    std::vector<std::string> selectedFriends;                      ///< in ticking order

    engine::Event<const game::FacebookFriends&> OnFacebookFriendsLoaded;

    static FacebookRequestFriendsHandler* Instance(const engine::World& world);
    static void declare(engine::FieldTable<FacebookRequestFriendsHandler>& t);
    void awake() override;
    void on_enable() override;
    void start() override;
    void on_disable() override;
    void on_destroy() override;

    void LoginButton();
    void OnAuthenticated();
    void OnAuthenticateFailed();
    void LoadName(const std::string& name);
    void AskSelected();
    void DivideAppRequestByFriend(const game::AppRequests& requests);
    void deleteEmptyRequests();
    void DeleteEmptyRequests(const std::string& id);

    /// Fetches the requests received, then sorts them by friend.
    void GetAllAppRequests();
    /// Fetches the friends who play, then raises OnFacebookFriendsLoaded.
    void GetGameAuthenticatedAllFriends();
    /// Asks the ticked friends for help ("ask" requests).
    void SendGameRequestToFriends();
    /// Sends one request of `kind` ("ask" or "give") to the given friends.
    void SendGameRequest(const std::vector<std::string>& to, const std::string& kind);
    void DeleteRequest(const std::string& id);
    /// Signs out: the page goes back to its sign-in button and forgets the list.
    void SignOut();
    /// The page's back: the main menu.
    void Back();

private:
    void status(const std::string& english);
    void on_select_all(bool on);
    std::vector<engine::Subscription> login_;
    engine::Subscription select_all_;
};

class FacebookFriendsHandler : public engine::Component {
public:
    ENGINE_COMPONENT(FacebookFriendsHandler)

    engine::Ref<engine::GameObject> ScrollView;  ///< the visible window of the list
    engine::Ref<engine::GameObject> Content;     ///< the rows' parent
    std::string rowTemplate = "Friends/UserRow"; ///< the row's template
    float rowHeight = 104.0f;                    ///< reference px between rows, default 104, > 0
    int visibleRows = 4;                         ///< rows shown at once, default 4, >= 1

    static FacebookFriendsHandler* Instance(const engine::World& world);
    static void declare(engine::FieldTable<FacebookFriendsHandler>& t);
    void awake() override;
    void on_enable() override;
    void on_disable() override;
    void on_destroy() override;

    void Fill(const game::FacebookFriends& friends);
    /// Scrolls the list a row up (-1) or down (+1).
    void ScrollUp() { scroll(-1); }
    void ScrollDown() { scroll(+1); }
    int first_row() const { return first_; }

private:
    void scroll(int by);
    void layout();
    engine::Subscription loaded_;
    int first_ = 0;
};

class UserItem : public engine::Component {
public:
    ENGINE_COMPONENT(UserItem)

    engine::Ref<engine::UiText> Name;
    engine::Ref<engine::UiImage> ProfilePicture;
    engine::Ref<engine::Toggle> checkBox;
    engine::Ref<engine::Button> ReceiveButton;
    engine::Ref<engine::Button> SendButton;
    std::string userID;
    int itemIndex = 0;
    Texture PlayerProfilePic;

    static void declare(engine::FieldTable<UserItem>& t);
    void awake() override;
    void on_destroy() override;

    void Receive();
    void Send();
    void LoadProfilePicture();
    std::string DeserializePictureUrl(const std::string& json);
    void MyPictureCallback(Texture texture);
    using PictureCallback = std::function<void(Texture)>;
    void DownloadPicture(const std::string& url, PictureCallback callback);

private:
    std::vector<engine::Subscription> bindings_;
    std::unique_ptr<PictureFetcher> pictures_;
};

/// Shows a downloaded picture in an image: the texture is handed to the world's renderer
/// under `name` (the same name again replaces the pixels). False without a renderer.
bool show_picture(engine::World& world, engine::UiImage& image, const Texture& texture, const std::string& name);

}  // namespace game
