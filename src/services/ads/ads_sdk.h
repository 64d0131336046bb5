#pragma once
// The advertising SDK as the ad manager sees it: banner, interstitial and rewarded-video
// objects, each loaded with an (empty) request and reporting back through event callbacks.
// The phone build binds the real SDK; the desktop build installs the stand-in of
// src/platform/ads. Events may arrive on any thread; the ad manager moves the work it does
// on them to the main thread.
#include <functional>
#include <memory>
#include <string>

namespace engine {
class World;
}

namespace game::ads {

enum class BannerPositionEnum { Top = 0, Bottom = 1 };

/// An empty ad request (no targeting, no extras).
struct AdRequest {};

/// Callbacks of one ad object; any may be empty.
struct AdEvents {
    std::function<void()> loaded;
    std::function<void(const std::string& message)> failed_to_load;
    std::function<void()> opened;                 ///< the ad covers the game
    std::function<void()> closed;                 ///< the player is back in the game
    std::function<void()> leaving_application;    ///< the player followed the ad out
    std::function<void(const std::string& message)> failed_to_show;  ///< rewarded only
    std::function<void()> earned_reward;          ///< rewarded only: watched far enough
};

class BannerView {
public:
    virtual ~BannerView() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual bool visible() const = 0;
};

class InterstitialAd {
public:
    virtual ~InterstitialAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class RewardedAd {
public:
    virtual ~RewardedAd() = default;
    virtual void LoadAd(const AdRequest& request) = 0;
    virtual bool IsLoaded() const = 0;
    virtual void Show() = 0;
};

class AdsSdk {
public:
    virtual ~AdsSdk() = default;
    virtual std::unique_ptr<BannerView> make_banner(const std::string& unit_id, BannerPositionEnum position,
                                                    AdEvents events) = 0;
    virtual std::unique_ptr<InterstitialAd> make_interstitial(const std::string& unit_id, AdEvents events) = 0;
    virtual std::unique_ptr<RewardedAd> make_rewarded(const std::string& unit_id, AdEvents events) = 0;

    /// The world's SDK; null until the app provides one (then no ad ever loads).
    static AdsSdk* get(const engine::World& world);
};

/// The published test ad unit identifiers of the SDK, per format.
struct TestAdUnits {
    static const char* const banner;
    static const char* const interstitial;
    static const char* const rewarded;
};

}  // namespace game::ads
