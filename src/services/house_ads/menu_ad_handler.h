#pragma once
// The hand-over scene "BaseScene": shows the maker's full-screen house ad once per launch
// when the configuration asks for it and the picture is on disk, then goes on to the scene
// named by the hub's NextScene setting. Whatever the configuration says, the scene never
// stays without a way on.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"

#include <functional>
#include <string>

namespace engine {
class GameObject;
class UiImage;
class World;
}  // namespace engine

namespace game {

class MenuAdHandler_TamVore : public engine::Component {
public:
    ENGINE_COMPONENT(MenuAdHandler_TamVore)

    int PresentAdIndex = 0;                  ///< position in MenuAds
    int TotalAdsCount = 0;                   ///< length of MenuAds
    engine::Ref<engine::GameObject> MenuAd;  ///< the house-ad panel
    engine::Ref<engine::UiImage> menuAd;     ///< the panel's picture
    /// The texture name the picture is given (the scene's image shows it).
    std::string textureName = "house_ad_picture";
    /// The rewarded video's reward on this scene (a revive where a run waits); empty: none.
    std::function<void()> revive;

    static MenuAdHandler_TamVore* Instance(const engine::World& world);
    static void declare(engine::FieldTable<MenuAdHandler_TamVore>& t);

    void awake() override;
    void start() override;
    void on_destroy() override;
    void on_application_pause(bool paused) override;

    void LoadMenuAd();
    void LoadAd();
    void LoadTamVoreAd();
    void OnAdClick();
    void Close();
    /// Leaves the hand-over scene for NextScene (once).
    void LoadGameScene();

    // Buttons that forward to the hub and the ad manager.
    void ShowInterstitial();
    void RequestInterstitial();
    void ShowRewardedVideo();
    void Purchase();

    bool panel_shown() const;
    bool left() const { return left_; }

private:
    /// The scene's index in the build list; -1 when it is not there.
    int build_index() const;
    void skip_ad();
    bool left_ = false;
};

}  // namespace game
