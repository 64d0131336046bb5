#pragma once
// What the game calls in its service layer (analytics pages, sharing, store pages,
// achievements, leaderboards) and the launch's online flag. The service layer installs its
// own hub; until then the default logs each call and does nothing, so the game runs alone.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
}

namespace game {

/// Where a share goes: a social network's own sheet or the system's common share sheet.
enum class NativeShare { FACEBOOK = 0, TWITTER = 1, WHATSAPP = 2, INSTAGRAM = 3, COMMON = 4 };

class ServiceHub {
public:
    virtual ~ServiceHub() = default;

    /// Reports a page or moment the player reached to analytics.
    virtual void SetReachedPage(const std::string& page);
    /// Shares the game.
    virtual void NativeShareGame(NativeShare kind);
    /// Opens the page of the maker's other games.
    virtual void MoreGames();
    /// Signs in to the game services and shows the achievements / the leaderboard.
    virtual void ShowAcheivments();
    virtual void ShowLeaderboard();
    /// A page reached at a level (analytics sends the level number with it).
    virtual void SetReachedPage(const std::string& page, int levelNo);
    /// Opens this game's own store page (the rate prompt's "rate", the update dialog).
    virtual void RateUS();
    /// The update dialog was cancelled, or the player came back from the store: start-up goes on.
    virtual void OnUpdateVersionCancel();
    /// The back key with no page open when the configuration asks for the exit page.
    virtual void ExitPage();
    /// The text typed into the promo-code dialog.
    virtual void OnPromoCodeEntered(const std::string& code);
    /// The rate and share prompts (the native dialog; with a level number only at the levels
    /// the configuration lists), whether the game was rated, the promo-code dialog and its
    /// reward. They reach the prompts handler when the world has one; false / nothing otherwise.
    bool ShowRatePopUp();
    bool ShowRatePopUp(int levelNo);
    bool ShowSharePopUp();
    bool ShowSharePopUp(int levelNo);
    bool IsRated();
    void ShowPromoPage(const std::string& msg, const std::string& yesButtonName, const std::string& noButtonName);
    void OnPromoCodeSuccess(int gift);
    /// The game services' sign-in answered / the player signed out.
    virtual void OnSignIn(bool isSignIn);
    virtual void OnSignOut(bool isSignIn);

    /// Game services: an achievement reached, a score for a leaderboard, the sign-in button
    /// (signs out when signed in) and the quiet sign-in at start.
    virtual void UnlockAchievment(const std::string& id);
    virtual void PushScoreToLeaderboard(const std::string& id, std::int64_t score);
    virtual void GoogleSignIn();
    virtual void GoogleSignInOnStart();
    /// Sign-in through the login handler (the login type's number).
    virtual void Login(int loginType);

    /// Run once the start-up chain found a network and is handing over to "BaseScene":
    /// the social SDK's initialisation and the install counter register here.
    std::vector<std::function<void()>> on_data_loaded;

    /// Whether this launch found a connection: the start-up probe's answer in the window; the
    /// "online" setting (default true) in headless runs and when the probe is off.
    bool isInternetAvailable = true;
    /// This game's store id (its own store page for RateUS); set by the app from the settings.
    std::string application_id;

    /// The world the hub serves (set by get(); the base calls reach the native bridge and the
    /// exit page through it).
    void attach(engine::World& world) { world_ = &world; }

    /// The world's hub (a logging default made on first use until the app provides one).
    /// It remembers the world, where the base calls find the handlers they forward to.
    static ServiceHub& get(engine::World& world);
    /// The world this hub was last fetched for (null before).
    engine::World* world() const { return world_; }

protected:
    engine::World* world_ = nullptr;
};

}  // namespace game
