#pragma once
// The desktop build's ads SDK: ads "load" after a short real-time delay (or fail, to
// exercise retries), and showing one puts a full-screen ad card over the game that takes
// every tap and pauses the game (time scale 0) until it closes, as a phone app behind an ad.
// Everything runs on the main thread, on the world clock's unscaled time, so headless runs
// are deterministic. Every ad shown and every reward is recorded for the run's report.
#include "services/services.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class World;
class GameObject;
}  // namespace engine

namespace game {

/// How the stand-in's ads behave (a setting and a command-line option).
struct AdsBehaviour {
    enum Kind {
        Fill,        ///< ads load; the player closes interstitials, rewarded videos count down
        Watch,       ///< ads load and play through by themselves (headless runs, tests)
        CloseEarly,  ///< rewarded videos close by themselves before the reward
        Fail,        ///< every load fails with "No fill"
    };
    Kind kind = Fill;

    constexpr AdsBehaviour(Kind k = Fill) : kind(k) {}  // NOLINT(google-explicit-constructor)
    /// "fill", "watch", "close_early" or "fail" (case and '-' / '_' do not matter).
    static std::optional<AdsBehaviour> parse(std::string_view text);
    const char* name() const;
    friend constexpr bool operator==(AdsBehaviour a, AdsBehaviour b) { return a.kind == b.kind; }
};

class DesktopAdsSdk : public ads::AdsSdk {
public:
    using Behaviour = AdsBehaviour;

    struct Config {
        Behaviour behaviour;                   ///< how ads load and play, default fill
        float load_delay = 0.5f;               ///< real seconds from a request to its fill or failure, default 0.5, >= 0
        float rewarded_length = 5.0f;          ///< real seconds a rewarded video counts down, default 5, > 0
        float interstitial_auto_close = 1.5f;  ///< real seconds an interstitial stays up by itself (watch, close_early), default 1.5
    };

    /// One thing the player saw or got, for the headless report.
    struct AdCall {
        std::string event;    ///< "interstitial_shown", "rewarded_shown", "reward_earned", "rewarded_closed_early"
        std::uint64_t frame;  ///< the world clock's frame counter then
    };

    /// Names of the overlay objects (input scripts click "AdOverlay/Close").
    static constexpr const char* kOverlayName = "AdOverlay";
    static constexpr const char* kCloseName = "Close";

    /// Creates the (hidden, persistent) overlay in world at once.
    DesktopAdsSdk(engine::World& world, Config config);
    ~DesktopAdsSdk() override;
    DesktopAdsSdk(const DesktopAdsSdk&) = delete;
    DesktopAdsSdk& operator=(const DesktopAdsSdk&) = delete;

    std::unique_ptr<ads::BannerView> make_banner(const std::string& unit_id, ads::BannerPositionEnum position,
                                                 ads::AdEvents events) override;
    std::unique_ptr<ads::InterstitialAd> make_interstitial(const std::string& unit_id, ads::AdEvents events) override;
    std::unique_ptr<ads::RewardedAd> make_rewarded(const std::string& unit_id, ads::AdEvents events) override;

    const std::vector<AdCall>& calls() const;
    const Config& config() const;
    /// An ad covers the game now.
    bool showing() const;
    /// The overlay's root object; null once its world has destroyed it.
    engine::GameObject* overlay() const;
    /// The text the overlay's status line shows now (countdown, "Reward earned!" ...).
    std::string status_text() const;

    struct Core;  // shared with the ad objects, which may outlive this SDK

private:
    std::shared_ptr<Core> core_;
};

}  // namespace game
