/*
 * Runs a friends list on top of Graph requests. A successful sign-in starts a chain: the received
 * requests are fetched and sorted by sender, then the friends are fetched, then an event makes the
 * list handler build one row per friend. The page instance holds the shared state: rows write
 * their ticks into its selectedFriends, and the list reads its AppRequestsByFriend to set each
 * row's buttons. Answers arrive later, so callbacks that touch the page or a row hold a ref and
 * look it up again, doing nothing when it is gone.
 */
#include "menus/friends/friends.h"

#include "engine/base/log.h"
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/graphics/render_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/ui.h"
#include "game_core/game_core.h"
#include "services/services.h"

#include <algorithm>
#include <cctype>

namespace game {

namespace {

constexpr const char* kRequestMessage = "Help me run further!";

/// Ids from outside go into request paths: Graph ids are digits, letters, '_' and '-' only.
bool safe_id(const std::string& id) {
    // An id with '/', '&' or '?' in it would change the path or query it is pasted into. "10_22"
    // passes, while "12/34" fails at the slash; an empty id or one over 64 characters fails too.
    // The lambda takes unsigned char because isalnum is undefined for negative char values.
    return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](unsigned char c) {
        return std::isalnum(c) != 0 || c == '_' || c == '-';
    });
}

// The English text doubles as the lookup key, so without a LanguageHandler the player still sees
// readable English.
std::string text_of(const engine::World& world, const std::string& key) {
    const LanguageHandler* lang = LanguageHandler::Instance(world);
    return lang != nullptr ? lang->GetCurrentLanguageText(key) : key;
}

}  // namespace

// When there is no renderer or the texture is empty, the image keeps the sprite it had. The
// texture is registered before the sprite names it. Callers must pick a name of its own for each
// picture that has to stay visible beside others.
bool show_picture(engine::World& world, engine::UiImage& image, const Texture& texture, const std::string& name) {
    auto* render = world.system<engine::RenderSystem>();
    if (render == nullptr || !texture) return false;
    render->renderer().create_texture(*texture, name);
    image.sprite = name;
    return true;
}

// --- the page ---------------------------------------------------------------------------------

FacebookRequestFriendsHandler* FacebookRequestFriendsHandler::Instance(const engine::World& world) {
    return world.instance<FacebookRequestFriendsHandler>();
}

void FacebookRequestFriendsHandler::declare(engine::FieldTable<FacebookRequestFriendsHandler>& t) {
    using H = FacebookRequestFriendsHandler;
    t.field("m_FacebookLoginButton", &H::m_FacebookLoginButton)
        .field("m_FacebookRequestButton", &H::m_FacebookRequestButton)
        .field("SelectAll", &H::SelectAll)
        .field("AskSelectedButton", &H::AskSelectedButton)
        .field("StatusText", &H::StatusText)
        .field("PlayerName", &H::PlayerName)
        .field("PlayerPicture", &H::PlayerPicture)
        .action("LoginButton", &H::LoginButton)
        .action("AskSelected", &H::AskSelected)
        .action("SignOut", &H::SignOut)
        .action("Back", &H::Back);
}

// Rows and the list reach the page only through this registration, and each of them checks for
// null, so they do nothing while no page is registered.
void FacebookRequestFriendsHandler::awake() { world().set_instance(this); }

void FacebookRequestFriendsHandler::on_destroy() { world().drop_instance(this); }

// Sign-in events are heard only between on_enable and on_disable. Clearing the list first keeps
// one handler per event even if a subscription was left over; a doubled OnAuthenticated would load
// everything twice.
void FacebookRequestFriendsHandler::on_enable() {
    login_.clear();
    if (LoginHandler* h = LoginHandler::Instance(world())) {
        login_.push_back(h->Authenticated.subscribe([this] { OnAuthenticated(); }));
        login_.push_back(h->AuthenticateFailed.subscribe([this] { OnAuthenticateFailed(); }));
        login_.push_back(h->LoadName.subscribe([this](const std::string& n) { LoadName(n); }));
        login_.push_back(h->LoadPicture.subscribe([this](const Sprite& s) {
            if (engine::UiImage* img = PlayerPicture.get(); img != nullptr && s) {
                show_picture(world(), *img, s.texture, "signin_player_picture");
            }
        }));
    }
    // Pairs with pop_back_key in on_disable. Keep the two together, or the back key would still
    // lead to a page that is hidden.
    push_back_key(*this, &FacebookRequestFriendsHandler::Back);
}

void FacebookRequestFriendsHandler::on_disable() {
    login_.clear();
    pop_back_key(*this);
}

void FacebookRequestFriendsHandler::start() {
    // Held in its own member, apart from login_, because start makes it once and on_disable must
    // not drop it: nothing would subscribe it again on the next enable.
    if (engine::Toggle* all = SelectAll.get()) {
        select_all_ = all->onValueChanged.subscribe([this](bool on) { on_select_all(on); });
    }
    // Only fills a gap: a name that is already in the text stays.
    if (engine::UiText* t = PlayerName.get(); t != nullptr && t->text.empty()) t->set_text(text_of(world(), "Guest"));
    LoginHandler* h = LoginHandler::Instance(world());
    // The outcome comes back through the events subscribed in on_enable, so those subscriptions
    // have to exist before Login is called.
    if (h != nullptr && h->getAuthenticatedType() == LoginType::FACEBOOK) {
        h->Login(LoginType::FACEBOOK);
    } else {
        status("Sign in to see which friends play.");
    }
}

void FacebookRequestFriendsHandler::status(const std::string& english) {
    // An empty string clears the line and skips the language lookup, as there is no key to
    // translate. The friends answer uses this to remove "Loading friends..." once there are rows
    // to show.
    if (engine::UiText* t = StatusText.get()) t->set_text(english.empty() ? std::string() : text_of(world(), english));
}

void FacebookRequestFriendsHandler::LoginButton() {
    if (LoginHandler* h = LoginHandler::Instance(world())) h->Login(LoginType::FACEBOOK);
}

void FacebookRequestFriendsHandler::OnAuthenticated() {
    if (engine::GameObject* b = m_FacebookLoginButton.get()) b->set_active(false);
    if (engine::GameObject* b = m_FacebookRequestButton.get()) b->set_active(true);
    // The requests first, so each row knows its friend's requests when it is made.
    GetAllAppRequests();
}

void FacebookRequestFriendsHandler::OnAuthenticateFailed() {
    if (engine::GameObject* b = m_FacebookLoginButton.get()) b->set_active(false);
    status("Sign-in failed.");
}

void FacebookRequestFriendsHandler::LoadName(const std::string& name) {
    engine::log::error("{}", name);
    if (engine::UiText* t = PlayerName.get()) t->set_text(display_name(name));
}

void FacebookRequestFriendsHandler::AskSelected() {
    if (selectedFriends.empty()) {
        ShowToast(world(), text_of(world(), "Please Select At Least One Friend"));
        return;
    }
    SendGameRequestToFriends();
}

// Appends to the lists and clears nothing, so the caller must empty AppRequestsByFriend first or a
// second load would count each request twice. A missing or empty kind goes to the empty list. A
// kind other than "ask" or "give" goes to no list, though its sender still gets an entry. For
// example, one sender with "ask", "give" and "" ends up with one request in each of the three
// lists.
void FacebookRequestFriendsHandler::DivideAppRequestByFriend(const game::AppRequests& requests) {
    for (const AppRequest& r : requests.data) {
        AppRequestsAskGet& lists = AppRequestsByFriend[r.from.id];  // made empty for a new sender
        if (!r.data || r.data->empty()) {
            lists.empty.push_back(r);
        } else if (*r.data == "ask") {
            lists.asks.push_back(r);
        } else if (*r.data == "give") {
            lists.gives.push_back(r);
        }
    }
}

void FacebookRequestFriendsHandler::deleteEmptyRequests() {
    for (const auto& entry : AppRequestsByFriend) DeleteEmptyRequests(entry.first);
}

void FacebookRequestFriendsHandler::DeleteEmptyRequests(const std::string& id) {
    // Requests without a kind stay: nothing says they were answered, so none is deleted.
    (void)id;
}

void FacebookRequestFriendsHandler::GetAllAppRequests() {
    FacebookSdk* sdk = FacebookSdk::get(world());
    if (sdk == nullptr) return;
    status("Loading friends...");
    sdk->API("me/apprequests", GraphMethod::GET, [self = ref<FacebookRequestFriendsHandler>()](GraphResult r) {
        FacebookRequestFriendsHandler* page = self.get();
        if (page == nullptr) return;
        // Collects either the request's error or the parser's, so both failures meet in the single
        // check below. On failure the requests and the map from an earlier load are left as they
        // were.
        std::string why = r.error;
        if (why.empty()) {
            if (auto requests = parse_app_requests(r.raw, why)) {
                page->AppRequests = std::move(*requests);
                page->AppRequestsByFriend.clear();
                page->DivideAppRequestByFriend(page->AppRequests);
            }
        }
        // Without the requests the friends still list; their buttons stay off.
        if (!why.empty()) engine::log::error("friends: the requests could not be loaded: {}", why);
        // Runs on success and failure alike, and only after the map is filled, because Fill reads
        // the map while it makes the rows.
        page->GetGameAuthenticatedAllFriends();
    });
}

void FacebookRequestFriendsHandler::GetGameAuthenticatedAllFriends() {
    FacebookSdk* sdk = FacebookSdk::get(world());
    if (sdk == nullptr) return;
    status("Loading friends...");
    sdk->API("me/friends", GraphMethod::GET, [self = ref<FacebookRequestFriendsHandler>()](GraphResult r) {
        FacebookRequestFriendsHandler* page = self.get();
        if (page == nullptr) return;
        std::string why = r.error;
        std::optional<game::FacebookFriends> friends;
        if (why.empty()) friends = parse_friends(r.raw, why);
        // Reached with no value after a failed request as well as after an unreadable answer.
        // Returning before the event is raised leaves the previous friends and their rows in
        // place.
        if (!friends) {
            engine::log::error("friends: the friends could not be loaded: {}", why);
            page->status("Friends could not be loaded.");
            return;
        }
        page->FacebookFriends = std::move(*friends);
        page->status(page->FacebookFriends.data.empty() ? "No friends are playing yet." : "");
        // The list rebuilds from this event, so the status line and the stored friends are set
        // before it is raised.
        page->OnFacebookFriendsLoaded(page->FacebookFriends);
    });
}

void FacebookRequestFriendsHandler::SendGameRequestToFriends() { SendGameRequest(selectedFriends, "ask"); }

void FacebookRequestFriendsHandler::SendGameRequest(const std::vector<std::string>& to, const std::string& kind) {
    FacebookSdk* sdk = FacebookSdk::get(world());
    std::string ids;
    for (const std::string& id : to) {
        if (!safe_id(id)) {
            engine::log::warn("friends: a friend id that is not a Graph id is left out");
            continue;
        }
        // Joins the ids with commas and none at the front. With "12", "a/b" and "34", the first
        // gives "12", the second is left out, and the third makes it "12,34". One bad id therefore
        // does not stop the others, and if none is left nothing is sent.
        ids += (ids.empty() ? "" : ",") + id;
    }
    if (sdk == nullptr || ids.empty()) return;
    // The ids go in as they are because safe_id has limited their characters, and the commas must
    // stay separators. The kind and the message are free text with spaces and punctuation, so they
    // are encoded.
    sdk->API("me/apprequests?to=" + ids + "&data=" + url_encode(kind) + "&message=" + url_encode(kRequestMessage),
             GraphMethod::POST,
             [self = ref<FacebookRequestFriendsHandler>()](GraphResult r) {
                 FacebookRequestFriendsHandler* page = self.get();
                 if (page == nullptr) return;
                 if (!r.error.empty()) {
                     engine::log::error("friends: the request could not be sent: {}", r.error);
                     ShowToast(page->world(), text_of(page->world(), "Request Not Sent"));
                     return;
                 }
                 ShowToast(page->world(), text_of(page->world(), "Request Sent"));
             });
}

// The id is the entire request path, so whatever it names is what gets deleted; that is why it is
// checked first. The callback copies the id and uses nothing of the page, so it can run after the
// page is gone. The local request lists are not changed here.
void FacebookRequestFriendsHandler::DeleteRequest(const std::string& id) {
    FacebookSdk* sdk = FacebookSdk::get(world());
    if (sdk == nullptr) return;
    if (!safe_id(id)) {
        engine::log::warn("friends: a request id that is not a Graph id is not deleted");
        return;
    }
    sdk->API(id, GraphMethod::DELETE, [id](GraphResult r) {
        if (!r.error.empty()) engine::log::error("friends: request {} could not be deleted: {}", id, r.error);
    });
}

void FacebookRequestFriendsHandler::SignOut() {
    if (LoginHandler* h = LoginHandler::Instance(world())) h->SignOut();
    if (engine::GameObject* b = m_FacebookRequestButton.get()) b->set_active(false);
    if (engine::GameObject* b = m_FacebookLoginButton.get()) b->set_active(true);
    // The stored data is emptied before the event is raised, because Fill works from it. Raising
    // it with no friends makes Fill remove the rows and clear the ticks, so the list needs no
    // separate reset.
    AppRequests = {};
    AppRequestsByFriend.clear();
    FacebookFriends = {};
    OnFacebookFriendsLoaded(FacebookFriends);
    if (engine::UiText* t = PlayerName.get()) t->set_text(text_of(world(), "Guest"));
    if (engine::UiImage* img = PlayerPicture.get()) img->sprite = "cat_face";
    status("Sign in to see which friends play.");
}

void FacebookRequestFriendsHandler::Back() { links(world()).menu->BackToMenu(world(), MenuLink::Return::MenuPage); }

// Goes through the children of Content rather than the visible window, so rows scrolled out of
// view are ticked too: with ten friends and four rows shown, all ten are selected. The ids reach
// selectedFriends through the rows' bindings, not from here.
void FacebookRequestFriendsHandler::on_select_all(bool on) {
    FacebookFriendsHandler* list = FacebookFriendsHandler::Instance(world());
    engine::GameObject* content = list != nullptr ? list->Content.get() : nullptr;
    if (content == nullptr) return;
    // Each row's own binding adds or removes its id; a box already so reports nothing.
    for (engine::GameObject* row : content->children()) {
        if (auto* item = row->get_component<UserItem>()) {
            if (engine::Toggle* box = item->checkBox.get()) box->set_is_on(on);
        }
    }
}

// --- the list ---------------------------------------------------------------------------------

FacebookFriendsHandler* FacebookFriendsHandler::Instance(const engine::World& world) {
    return world.instance<FacebookFriendsHandler>();
}

void FacebookFriendsHandler::declare(engine::FieldTable<FacebookFriendsHandler>& t) {
    using H = FacebookFriendsHandler;
    t.field("ScrollView", &H::ScrollView)
        .field("Content", &H::Content)
        .field("rowTemplate", &H::rowTemplate)
        .field("rowHeight", &H::rowHeight)
        .field("visibleRows", &H::visibleRows)
        .action("ScrollUp", &H::ScrollUp)
        .action("ScrollDown", &H::ScrollDown);
}

void FacebookFriendsHandler::awake() {
    world().set_instance(this);
    // Written as a negated comparison so that NaN is replaced as well as zero and negative
    // heights; a plain "<= 0" test would let NaN through into every row position.
    if (!(rowHeight > 0.0f)) rowHeight = 104.0f;
    // With zero rows the test in layout would hide the whole list.
    visibleRows = std::max(1, visibleRows);
}

void FacebookFriendsHandler::on_destroy() { world().drop_instance(this); }

void FacebookFriendsHandler::on_enable() {
    // The page has to be registered before the list is enabled. If it is not, no subscription is
    // made and loaded friends do not reach Fill until the list is enabled again.
    if (FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance(world())) {
        loaded_ = page->OnFacebookFriendsLoaded.subscribe([this](const game::FacebookFriends& f) { Fill(f); });
    }
}

void FacebookFriendsHandler::on_disable() { loaded_.reset(); }

void FacebookFriendsHandler::Fill(const game::FacebookFriends& friends) {
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance(world());
    engine::GameObject* content = Content.get();
    auto* scenes = world().service<engine::SceneManager>();
    // Checked before anything is destroyed, so a missing part leaves the current rows and ticks
    // untouched.
    if (page == nullptr || content == nullptr || scenes == nullptr) return;
    // A second load replaces the rows and forgets what was ticked on them.
    for (engine::GameObject* old : content->children()) world().destroy(*old);
    page->selectedFriends.clear();
    if (engine::Toggle* all = page->SelectAll.get()) all->set_is_on(false, false);
    if (!friends.data.empty()) {
        if (engine::Toggle* all = page->SelectAll.get()) all->set_interactable(true);
        if (engine::Button* ask = page->AskSelectedButton.get()) ask->set_interactable(true);
    }
    for (std::size_t i = 0; i < friends.data.size(); ++i) {
        const User& u = friends.data[i];
        engine::GameObject* row = scenes->instantiate(rowTemplate, {}, 0.0f, content);
        auto* item = row != nullptr ? row->get_component<UserItem>() : nullptr;
        if (item == nullptr) {
            engine::log::error("friends: the row template '{}' cannot be made; the list stays empty", rowTemplate);
            return;
        }
        row->set_local_scale({1.0f, 1.0f, 1.0f});
        item->itemIndex = static_cast<int>(i);
        if (engine::UiText* name = item->Name.get()) name->set_text(display_name(u.name));
        // Must be set before LoadProfilePicture, which builds its request path from it. The tick
        // binding made in awake is unaffected by the late assignment, since it reads userID when
        // the box changes.
        item->userID = u.id;
        item->LoadProfilePicture();
        // Send answers an "ask" and Receive takes a "give". A friend who sent one "ask" and no
        // "give" gets Send enabled and Receive disabled. A friend who sent nothing has no entry,
        // and the row keeps the button states of its template.
        if (auto it = page->AppRequestsByFriend.find(u.id); it != page->AppRequestsByFriend.end()) {
            if (engine::Button* send = item->SendButton.get()) send->set_interactable(!it->second.asks.empty());
            if (engine::Button* receive = item->ReceiveButton.get()) receive->set_interactable(!it->second.gives.empty());
        }
    }
    // The new list may be shorter than the old scroll position, so the window goes back to the top
    // before the rows are placed.
    first_ = 0;
    layout();
}

void FacebookFriendsHandler::scroll(int by) {
    const engine::GameObject* content = Content.get();
    if (content == nullptr) return;
    const int rows = static_cast<int>(content->children().size());
    // Keeps the last window full. With 10 rows and 4 visible the first row ranges from 0 to 6, so
    // scrolling down at 6 changes nothing. With 3 rows the limit would be -1, which max raises to
    // 0, so a short list does not scroll.
    first_ = std::clamp(first_ + by, 0, std::max(0, rows - visibleRows));
    layout();
}

void FacebookFriendsHandler::layout() {
    engine::GameObject* content = Content.get();
    if (content == nullptr) return;
    int i = 0;
    for (engine::GameObject* row : content->children()) {
        // The slot is the row's place within the window; rows before the window get a negative
        // one. With first_ at 2, the row at index 3 has slot 1.
        const int slot = i - first_;
        // The window shows visibleRows rows; the others wait hidden, ticks and all.
        row->set_active(slot >= 0 && slot < visibleRows);
        if (auto* rt = row->get_component<engine::RectTransform>()) {
            // The added half offsets each row by half its height: at a height of 104, slot 0 sits
            // at 52 and slot 1 at 156.
            rt->set_anchored_position({0.0f, rowHeight * (static_cast<float>(slot) + 0.5f)});
        }
        ++i;
    }
    engine::RectTransform::mark_dirty(world());
}

// --- one row ----------------------------------------------------------------------------------

void UserItem::declare(engine::FieldTable<UserItem>& t) {
    t.field("Name", &UserItem::Name)
        .field("ProfilePicture", &UserItem::ProfilePicture)
        .field("checkBox", &UserItem::checkBox)
        .field("ReceiveButton", &UserItem::ReceiveButton)
        .field("SendButton", &UserItem::SendButton);
}

void UserItem::awake() {
    // Bound at once rather than on the first frame: a Select All in the frame the rows were
    // made must count them too.
    if (engine::Toggle* box = checkBox.get()) {
        // Ticking appends and unticking erases in place, which keeps the remaining ids in the
        // order they were ticked. An id that is not in the list, for instance after the page
        // cleared its selection, is simply not found.
        bindings_.push_back(box->onValueChanged.subscribe([this](bool on) {
            FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance(world());
            if (page == nullptr) return;
            auto& ids = page->selectedFriends;
            if (on) {
                ids.push_back(userID);
            } else if (auto it = std::find(ids.begin(), ids.end(), userID); it != ids.end()) {
                ids.erase(it);
            }
        }));
    }
    if (engine::Button* b = ReceiveButton.get()) bindings_.push_back(b->onClick.subscribe([this] { Receive(); }));
    if (engine::Button* b = SendButton.get()) bindings_.push_back(b->onClick.subscribe([this] { Send(); }));
}

void UserItem::on_destroy() { pictures_.reset(); }

void UserItem::Receive() {
    // Turned off before the requests go out, so a second press cannot delete the same ones again.
    // It stays off even if a deletion fails.
    if (engine::Button* b = ReceiveButton.get()) b->set_interactable(false);
    FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance(world());
    if (page == nullptr) return;
    auto it = page->AppRequestsByFriend.find(userID);
    if (it == page->AppRequestsByFriend.end()) return;
    for (const AppRequest& r : it->second.gives) {
        engine::log::error("{}", r.id);
        page->DeleteRequest(r.id);
    }
}

void UserItem::Send() {
    // The friend asked for help: give it, once.
    if (engine::Button* b = SendButton.get()) b->set_interactable(false);
    if (FacebookRequestFriendsHandler* page = FacebookRequestFriendsHandler::Instance(world())) {
        page->SendGameRequest({userID}, "give");
    }
}

void UserItem::LoadProfilePicture() {
    FacebookSdk* sdk = FacebookSdk::get(world());
    if (sdk == nullptr) return;
    if (!safe_id(userID)) {
        engine::log::warn("friends: a friend id that is not a Graph id gets no picture");
        return;
    }
    // With redirect=false Graph answers with JSON that holds the picture's address instead of the
    // picture itself, so loading takes two steps: this request, then the download of that address.
    sdk->API(userID + "/picture?width=128&height=128&redirect=false", GraphMethod::GET,
             [self = ref<UserItem>()](GraphResult r) {
                 UserItem* item = self.get();
                 if (item == nullptr) return;
                 if (!r.error.empty()) {
                     engine::log::error("friends: the picture of row {} failed: {}", item->itemIndex, r.error);
                     return;
                 }
                 const std::string url = item->DeserializePictureUrl(r.raw);
                 if (url.empty()) {
                     engine::log::error("friends: the picture answer of row {} has no address", item->itemIndex);
                     return;
                 }
                 // The row can disappear during the download as well, after the check above, so
                 // the ref is resolved a second time.
                 item->DownloadPicture(url, [self](Texture t) {
                     if (UserItem* i = self.get()) i->MyPictureCallback(std::move(t));
                 });
             });
}

std::string UserItem::DeserializePictureUrl(const std::string& json) { return picture_url_of(json); }

void UserItem::MyPictureCallback(Texture texture) {
    PlayerProfilePic = texture;
    if (engine::UiImage* img = ProfilePicture.get()) {
        // The user id in the name gives each friend a texture of its own; a shared name would make
        // each new picture replace the last one in every row.
        show_picture(world(), *img, texture, "friend_picture_" + userID);
        // White leaves the picture's own colours unchanged, whatever tint the placeholder had.
        img->color = engine::Color{1.0f, 1.0f, 1.0f, 1.0f};
    }
}

void UserItem::DownloadPicture(const std::string& url, PictureCallback callback) {
    // Made on first use and kept, so a row whose picture address never arrives creates no fetcher.
    if (!pictures_) pictures_ = std::make_unique<PictureFetcher>(world());
    pictures_->fetch(url, std::move(callback));
}

}  // namespace game
