#pragma once
// The hub's player-facing prompts: the store rating (a native dialog, or the in-game rate
// page through RatePopHandler, at the configured levels and once per player), sharing at
// configured levels, the maker's other games in the store, and the promo code that pays its
// coins once. One per world, made by the app; the hub's base operations hand their calls to
// it when the world has one. Native dialogs, toasts and store pages go through NativeBridge:
// without one, dialogs and store pages are a log line and toasts use the game's own panel.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace game {

struct BaseData;
struct CommonData;

/// The stored journal of a promo payment ("PromoReward"), in the order the payment writes
/// it: absent (never paid in this store), "paying <balance before> <coins>" (started), "paid".
struct PromoJournal {
    enum class State { None, Paying, Paid, Damaged };
    State state = State::None;
    std::int32_t balance_before = 0;
    std::int32_t coins = 0;

    static PromoJournal parse(std::string_view text);
    std::string text() const;
};

class Prompts {
public:
    /// Makes the world's prompts (or returns the one it has) for application id `app_id`
    /// and finishes any promo payment a crash interrupted (now for the coins, at the end of
    /// the first frame for the game data flag, once the record has been read).
    static Prompts& install(engine::World& world, std::string app_id);
    /// The world's prompts; null when the app made none.
    static Prompts* Instance(const engine::World& world);

    /// This game's store id ("market://details?id=" + it is its store page).
    std::string application_id;

    // --- rating ----------------------------------------------------------------------------
    /// Opens this game's store page.
    void RateUS();
    /// The native rate dialog ("Please Rate this game", "Rate US", "Cancel"), when the
    /// configuration is loaded. True when asked for.
    bool ShowRatePopUp();
    /// The native rate dialog when the rate rule holds for levelNumber.
    bool ShowRatePopUp(int levelNumber);
    /// The rate rule: configuration loaded, RatePopUp.isEnabled, levelNumber listed, and a
    /// game data record that is not yet rated.
    static bool rate_due(const engine::World& world, int levelNumber);
    /// The preference "RATED" exists (nothing in the game writes it).
    bool IsRated() const;

    // --- sharing and more games ------------------------------------------------------------
    /// The native share dialog with SharePopUp.message, "Share", "Cancel", when the
    /// configuration is loaded. True when asked for.
    bool ShowSharePopUp();
    /// The share dialog when levelNumber is one of SharePopUp.levelNumbers (every time).
    bool ShowSharePopUp(int levelNumber);
    /// CommonData.MoreGames: with a dot, that game's store page; otherwise a store search
    /// for the publisher of that name.
    void MoreGames();

    /// After a finished level: the in-game rate page (or, with no page in the scene, the
    /// native rate dialog) under the rate rule; when no rating was asked for, the share
    /// dialog under its rule. At most one prompt per level.
    void ShowLevelPrompts(int finishedLevel);

    // --- promo code ------------------------------------------------------------------------
    /// The native dialog with a text field; its answer comes back as PromoCallback.
    void ShowPromoPage(const std::string& msg, const std::string& yesButtonName, const std::string& noButtonName);
    /// The code the player typed: refused offline, when it is not the configured code
    /// (letter case aside) or when it was used before; otherwise its coins are paid, the
    /// record marks it used, and the success toasts show.
    void PromoCallback(const std::string& typed);
    /// The success hook: the game's toast. The coins are paid by the redemption itself.
    void OnPromoCodeSuccess(int gift);
    /// Whether this player has used the code: the record's flag, or a payment journal.
    bool promo_applied() const;
    /// Completes a payment that a crash interrupted, from the journal: the coins when the
    /// balance still shows the amount before, the record's flag when it is loaded. Safe to
    /// call at any time; does nothing when there is nothing to finish.
    void settle_promo_reward();

private:
    /// Pays coins and marks the record, journaled so that a crash at any point leaves a
    /// state settle_promo_reward() finishes with the coins paid exactly once. False when the
    /// store refused the journal (nothing paid, the code not used up).
    bool pay_promo_reward(std::int32_t coins);
    /// Sets the record's flag and saves it; false while no record is loaded.
    bool mark_promo_applied();
    void native_toast(const std::string& msg);
    std::string text(const std::string& key) const;
    const game::BaseData* base_data() const;
    const game::CommonData* common_data() const;

    engine::World& world() const { return *world_; }

    engine::World* world_ = nullptr;  // set by install; the world owns this object
};

/// The publisher name as it goes into a store search address (spaces as "%20"); nullopt
/// when it holds anything but letters, digits, spaces, '-' and '_'.
std::optional<std::string> publisher_search_term(std::string_view name);

}  // namespace game
