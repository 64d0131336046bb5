// The friends page: signing in again with the stored type, the list filled from the friends
// who play with their pictures, Select All, asking the ticked friends, the requests sorted by
// sender, Receive, and answers that are broken or never come.
#include "signin_fixture.h"

namespace {

using namespace signin_test;

// The helpers look their objects up afresh on each call, so they go on working after game_.reset()
// and another boot, while row pointers taken from an earlier game do not.
class Friends : public SignInTest {
protected:
    static constexpr const char* kList = "FriendsCanvas/Panel/List/Content";
    game::FacebookRequestFriendsHandler& page() { return *game::FacebookRequestFriendsHandler::Instance(world()); }
    // Walks the children of the list's content object and leaves out rows already destroyed, so a
    // row still hanging there while it waits to be removed is not counted. A missing list gives an
    // empty vector, which means that a wait for 0 rows succeeds at once.
    std::vector<game::UserItem*> rows() {
        std::vector<game::UserItem*> out;
        if (engine::GameObject* c = find(kList)) {
            for (engine::GameObject* r : c->children()) {
                if (auto* item = r->get_component<game::UserItem>(); item != nullptr && !item->destroyed()) {
                    out.push_back(item);
                }
            }
        }
        return out;
    }
    // Gives null when no live row has this id. The tests dereference the result directly, so they
    // call it only after open_signed_in() has waited for the rows.
    game::UserItem* row(const std::string& id) {
        for (game::UserItem* r : rows()) {
            if (r->userID == id) return r;
        }
        return nullptr;
    }
    /// Opens the page signed in before, answers the dialog (unless a session of an earlier
    /// run in this folder is remembered), and waits for `n` rows.
    void open_signed_in(std::size_t n, Options o = {}) {
        // Has to be set before boot(), which writes it to the preferences ahead of starting the
        // scene.
        stored_type_ = 1;
        boot("Friends", o);
        if (sdk().dialog_shown()) sdk().Continue();
        // A failed ASSERT in this void helper returns from the helper alone; the test that called
        // it still runs on.
        ASSERT_TRUE(pump([&] { return rows().size() == n; }));
    }
    std::string status() { return at<engine::UiText>("FriendsCanvas/Panel/Status")->text; }
};

TEST_F(Friends, WithoutAStoredSignInThePageWaitsForItsButton) {
    // stored_type_ is still unset here, so boot() writes no login type and the page has nothing to
    // sign in with.
    boot("Friends");
    EXPECT_EQ(sdk().dialogs_opened(), 0);
    EXPECT_TRUE(find("FriendsCanvas/Panel/LoginButton")->active_self());
    EXPECT_FALSE(find("FriendsCanvas/Panel/Toolbar")->active_self());
    EXPECT_EQ(status(), "Sign in to see which friends play.");
    at<engine::Button>("FriendsCanvas/Panel/LoginButton")->click();
    // The button and the toolbar swap places within this call, so they are checked without a frame
    // in between. The rows need answers from the server and are pumped for.
    sdk().Continue();
    EXPECT_FALSE(find("FriendsCanvas/Panel/LoginButton")->active_self());
    EXPECT_TRUE(find("FriendsCanvas/Panel/Toolbar")->active_self());
    ASSERT_TRUE(pump([&] { return rows().size() == 5; }));
    EXPECT_EQ(at<engine::UiText>("FriendsCanvas/Player/Name")->text, "Mia Fischer");
}

TEST_F(Friends, ASignInRemembersItsSessionSoTheNextLaunchListsWithoutAsking) {
    open_signed_in(5);
    // The old game goes first: boot() builds the new one before its assignment would destroy the
    // old, and both would have the same data folder open. The folder itself survives, since
    // SetUp() clears it only once per test, and with it the remembered session.
    game_.reset();
    boot("Friends");  // the stored type from the run before
    EXPECT_FALSE(sdk().dialog_shown());
    ASSERT_TRUE(pump([&] { return rows().size() == 5; }));
    EXPECT_EQ(sdk().dialogs_opened(), 0);
    // Logging out of the SDK drops the session, but boot() writes the stored type again. With a
    // type and no session the page has to ask, so the dialog is back.
    sdk().LogOut();
    game_.reset();
    boot("Friends");
    EXPECT_TRUE(sdk().dialog_shown());
}

TEST_F(Friends, RowsShowEachFriendWithTheirPictureInListOrder) {
    open_signed_in(5);
    const auto list = rows();
    EXPECT_EQ(list[0]->Name->text, "Leo Park");
    EXPECT_EQ(list[4]->userID, "1005");
    EXPECT_EQ(list[4]->itemIndex, 4);
    EXPECT_TRUE(at<engine::Toggle>("FriendsCanvas/Panel/Toolbar/SelectAll/Box")->interactable);
    EXPECT_TRUE(at<engine::Button>("FriendsCanvas/Panel/Toolbar/Ask")->interactable);
    // The rows appear before their pictures, which arrive one by one, so this waits until no row
    // lacks one.
    ASSERT_TRUE(pump([&] {
        for (game::UserItem* r : rows()) {
            if (!r->PlayerProfilePic) return false;
        }
        return true;
    }));
    EXPECT_EQ(list[0]->ProfilePicture->sprite, "friend_picture_1001");
    // Four rows fit the window; the fifth waits below.
    EXPECT_TRUE(list[3]->game_object().active_self());
    EXPECT_FALSE(list[4]->game_object().active_self());
    // Before the call rows 0 to 3 are active; after it row 0 is out of the window and row 4 is in.
    game::FacebookFriendsHandler::Instance(world())->ScrollDown();
    EXPECT_FALSE(list[0]->game_object().active_self());
    EXPECT_TRUE(list[4]->game_object().active_self());
}

TEST_F(Friends, SelectAllTicksEveryRowOnceAndAskGoesToTheTickedFriends) {
    // The body is replaced before the page opens, because the list is requested during sign-in.
    // server() creates the server here and boot() then uses the same one.
    server().set_body("/graph/me/friends",
                      R"({"data":[{"name":"A","id":"11"},{"name":"B","id":"12"},{"name":"C","id":"13"}]})");
    open_signed_in(3);
    page().AskSelected();
    EXPECT_EQ(toast(), "Please Select At Least One Friend");
    // B is ticked first so that the order shows: 12 is already selected when Select All adds 11
    // and 13 in row order, giving 12, 11, 13.
    rows()[1]->checkBox->set_is_on(true);
    auto* all = at<engine::Toggle>("FriendsCanvas/Panel/Toolbar/SelectAll/Box");
    all->set_is_on(true);
    // The row ticked by hand is not counted twice.
    EXPECT_EQ(page().selectedFriends, (std::vector<std::string>{"12", "11", "13"}));
    // Unticking Select All also drops the friend ticked by hand. Ticking it again from an empty
    // selection gives plain row order, which is why the request below names 11,12,13.
    all->set_is_on(false);
    EXPECT_TRUE(page().selectedFriends.empty());
    all->set_is_on(true);
    page().AskSelected();
    ASSERT_TRUE(pump([&] { return !server().graph_sent().empty(); }));
    EXPECT_EQ(server().graph_sent()[0], "11,12,13|ask|Help me run further!");
    // A wait of its own: the server notes the request when it comes in, and the toast needs the
    // answer to travel back to the page.
    ASSERT_TRUE(pump([&] { return toast() == "Request Sent"; }));
}

TEST_F(Friends, RequestsAreSortedBySenderAndKind) {
    // Signed out, the page fetches no requests itself, so the map holds just the five made here.
    stored_type_ = std::nullopt;
    boot("Friends");
    auto request = [](const char* id, const char* from, std::optional<std::string> data) {
        game::AppRequest r;
        r.id = id;
        r.from.id = from;
        r.data = std::move(data);
        return r;
    };
    game::AppRequests requests;
    requests.data = {request("1", "A", "ask"), request("2", "A", "give"), request("3", "B", "other"),
                     request("4", "B", ""), request("5", "C", std::nullopt)};
    page().DivideAppRequestByFriend(requests);
    auto& by = page().AppRequestsByFriend;
    // The size is checked before the lookups below, since operator[] on a map adds an entry for a
    // sender it does not know.
    ASSERT_EQ(by.size(), 3u);
    EXPECT_EQ(by["A"].asks.size(), 1u);
    EXPECT_EQ(by["A"].gives.size(), 1u);
    // The first `empty` is the list of requests without a kind, the second asks whether that list
    // has no entries.
    EXPECT_TRUE(by["A"].empty.empty());
    // "other" is counted under its sender and kept in no list.
    EXPECT_TRUE(by["B"].asks.empty() && by["B"].gives.empty());
    EXPECT_EQ(by["B"].empty.size(), 1u);
    EXPECT_EQ(by["C"].empty.size(), 1u);
}

TEST_F(Friends, EachRowOffersWhatItsFriendSentAndReceiveAnswersTheGifts) {
    // The server's requests: Leo an ask and a give, Sam a give, Ada nothing.
    open_signed_in(5);
    // An ask from the friend enables Send and a give enables Receive, so Leo (1001) has both, Ada
    // (1002) neither and Sam (1003) Receive only.
    struct Case {
        const char* id;
        bool send, receive;
    };
    for (const Case c : {Case{"1001", true, true}, Case{"1002", false, false}, Case{"1003", false, true}}) {
        EXPECT_EQ(row(c.id)->SendButton->interactable, c.send) << c.id;
        EXPECT_EQ(row(c.id)->ReceiveButton->interactable, c.receive) << c.id;
    }
    row("1002")->Receive();  // nothing to receive: the button still goes off
    EXPECT_FALSE(row("1002")->ReceiveButton->interactable);
    row("1003")->Receive();
    // Receiving a gift deletes its request on the server. The one deletion recorded is Sam's, so
    // Ada's Receive before it sent none.
    ASSERT_TRUE(pump([&] { return server().graph_deleted().size() == 1; }));
    EXPECT_EQ(server().graph_deleted()[0], "503_1000");
    EXPECT_FALSE(row("1003")->ReceiveButton->interactable);
    // Send goes to this row's friend alone and is of kind "give", where AskSelected() sends "ask"
    // to the whole selection.
    row("1001")->Send();
    ASSERT_TRUE(pump([&] { return server().graph_sent().size() == 1; }));
    EXPECT_EQ(server().graph_sent()[0], "1001|give|Help me run further!");
}

TEST_F(Friends, BrokenOrMissingAnswersLeaveAUsablePage) {
    struct Case {
        const char* path;
        const char* body;
        std::size_t rows;
        const char* status;
    };
    // Two answers cannot be read as a friends list, and an empty list has a message of its own. In
    // the third case the entry without an id is skipped and the other kept, so two entries make
    // one row.
    for (const Case c : {Case{"/graph/me/friends", "not json at all", 0, "Friends could not be loaded."},
                         Case{"/graph/me/friends", R"({"friends":[]})", 0, "Friends could not be loaded."},
                         Case{"/graph/me/friends", R"({"data":[{"name":"No Id"},{"id":"9","name":"X"}]})", 1, ""},
                         Case{"/graph/me/friends", R"({"data":[]})", 0, "No friends are playing yet."},
                         // Without the requests the friends still list.
                         Case{"/graph/me/apprequests", "{{{", 5, ""}}) {
        // A new server for each case, so a body set for one does not leak into the next. server()
        // builds one only when none exists, hence the reset before it; boot() then writes the new
        // address to the settings.
        server_.reset();
        server().set_body(c.path, c.body);
        open_signed_in(c.rows);
        // With 0 rows expected, open_signed_in() is satisfied before any answer has come, so
        // waiting for the status is what shows the answer was handled.
        ASSERT_TRUE(pump([&] { return status() == c.status; })) << c.body << ": " << status();
        page().Back();
        ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; })) << c.body;
    }
}

TEST_F(Friends, APictureThatCannotBeLoadedKeepsThePlaceholder) {
    // The picture answer itself is well formed, but the address in it is the server's root instead
    // of a picture.
    server().set_body("/graph/1001/picture", R"({"data":{"url":")" + server().base_url() + R"(/"}})");
    open_signed_in(5);
    // Another friend's picture shows that loading works. A picture that stays away gives nothing
    // to wait for, so a fixed 200 ms follows before the check.
    ASSERT_TRUE(pump([&] { return row("1002")->PlayerProfilePic != nullptr; }));
    settle(200);
    EXPECT_EQ(row("1001")->PlayerProfilePic, nullptr);
    EXPECT_EQ(row("1001")->ProfilePicture->sprite, "cat_face");
}

TEST_F(Friends, ASlowEndpointLeavesThePageUsable) {
    // The mode counts only in the call that creates the server, so this comes before boot(), which
    // calls server() with the defaults.
    server(maker::Mode::Hang);
    stored_type_ = 1;
    // A short timeout of 0.3 s in place of the default 2 s, so the hanging request is given up
    // well within pump()'s 15 s.
    boot("Friends", {.timeout = 0.3f});
    sdk().Continue();
    EXPECT_EQ(status(), "Loading friends...");
    ASSERT_TRUE(pump([&] { return status() == "Friends could not be loaded."; }));
    page().AskSelected();
    EXPECT_EQ(toast(), "Please Select At Least One Friend");
    page().Back();
    ASSERT_TRUE(pump([&] { return scene() == "MainMenu"; }));
}

TEST_F(Friends, SigningOutEmptiesThePage) {
    open_signed_in(5);
    page().SignOut();
    EXPECT_FALSE(prefs().has(game::keys::login_page_authetication_type));
    EXPECT_TRUE(find("FriendsCanvas/Panel/LoginButton")->active_self());
    // The rows may take a few frames to go, but five at most. No server answer is involved, so the
    // limit is in frames.
    ASSERT_TRUE(pump([&] { return rows().empty(); }, 5));
    EXPECT_EQ(at<engine::UiText>("FriendsCanvas/Player/Name")->text, "Guest");
}

TEST_F(Friends, TheTokenNeverReachesTheLogOrTheScreen) {
    engine::log::Capture log;
    // The lowest level, so the most detailed lines are searched as well. The level belongs to the
    // whole process and is put back before the first ASSERT after the run, which could leave the
    // test early.
    spdlog::set_level(spdlog::level::trace);
    // A broken profile answer brings the error messages into the captured log too, while the five
    // friends still list.
    server().set_body("/graph/me", "broken");
    open_signed_in(5);
    page().AskSelected();
    settle(300);
    spdlog::set_level(spdlog::level::info);
    // Without this an empty capture would let the loop below pass with nothing searched.
    ASSERT_FALSE(log.lines().empty());
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find(kToken), std::string::npos) << line;
    EXPECT_EQ(game_->report().dump().find(kToken), std::string::npos);
    std::vector<engine::UiText*> texts;
    for (engine::GameObject* root : world().roots()) root->get_components_in_children(texts, true);
    for (const engine::UiText* t : texts) EXPECT_EQ(t->text.find(kToken), std::string::npos) << t->text;
}

}  // namespace
