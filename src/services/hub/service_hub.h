#pragma once
// What the game calls in its service layer (analytics pages, sharing, store pages,
// achievements, leaderboards) and the launch's online flag. The service layer installs its
// own hub; until then the default logs each call and does nothing, so the game runs alone.
#include <string>
#include <string_view>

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

    /// Whether this launch found a connection: the start-up probe's answer in the window; the
    /// "online" setting (default true) in headless runs and when the probe is off.
    bool isInternetAvailable = true;

    /// The world's hub (a logging default made on first use until the app provides one).
    static ServiceHub& get(engine::World& world);

protected:
    /// The world whose get() handed this hub out last: the base operations pass their calls
    /// on to that world's handlers. Null until then.
    engine::World* hub_world() const { return hub_world_; }

private:
    engine::World* hub_world_ = nullptr;
};

}  // namespace game
