#pragma once
// The more-games side icon and slider on the menu canvas: the icon shows one random game of
// the downloaded set that is not installed; tapping it opens a slider with a page per such
// game, each with a button to the game's store page. It sits above the services because it
// takes a place on the back-key stack. The icon's frame and the slider panel are built the
// first time there is a game to offer, so a menu without a set holds none of their objects.
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/scene/fields.h"
#include "engine/ui/selectable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
class RectTransform;
class UiImage;
class World;
}  // namespace engine

namespace game {

class SliderView_Tamvore;

class SliderMenuAdHandler : public engine::Component {
public:
    ENGINE_COMPONENT(SliderMenuAdHandler)

    engine::Ref<engine::GameObject> iconPage;          ///< the page the side icon sits on
    engine::Ref<engine::GameObject> SliderMenuAd;      ///< the slider panel (built when first needed)
    engine::Ref<engine::GameObject> SliderMenuAdIcon;  ///< the side icon; its parent is the icon's frame
    engine::Ref<SliderView_Tamvore> View;              ///< the slider inside the panel
    int iconIndex = 0;                                 ///< index into pkgs of the game on the icon
    /// The set's games that are not installed, without repeats; grows within a run.
    std::vector<std::string> pkgs;

    static SliderMenuAdHandler* Instance(const engine::World& world);
    static void declare(engine::FieldTable<SliderMenuAdHandler>& t);

    void awake() override;
    void start() override;
    void update() override;
    void on_destroy() override;

    void ShowMenuAdIcon();
    void ShowMenuAdSlider();
    void OnIconClick();
    void OnSliderAdClose();
    void ShowMoreGamesSideOff();
    /// Puts a random game of pkgs on the icon (no icon when pkgs is empty).
    void LoadIcon();

    bool icon_shown() const;
    bool slider_shown() const;

private:
    /// Whether the stored set may be offered (steps 1 and 2 of the icon rule).
    bool set_usable() const;
    void collect_pkgs();
    void open_slider(int page);
    /// Builds the icon's frame and the slider panel when they are not there yet.
    void ensure_ui();
    std::vector<engine::Subscription> clicks_;
    bool pending_ = true;
    std::uint64_t draws_ = 0;
    engine::Subscription completed_;
};

/// One page of the slider.
class SliderView_Item_tamvore : public engine::Component {
public:
    ENGINE_COMPONENT(SliderView_Item_tamvore)

    engine::Ref<SliderView_Tamvore> MainView;
    float distance = 0.0f;  ///< how far the page sits from the view's centre, px
    std::string pkg;        ///< the game this page links to
    engine::Subscription download_click;

    /// Opens the store page of the game on this page.
    void DownloadNow();
};

class SliderView_Tamvore : public engine::Selectable {
public:
    ENGINE_COMPONENT(SliderView_Tamvore)

    engine::Ref<engine::RectTransform> Content;  ///< the row that holds the pages
    engine::Ref<engine::GameObject> Dots;        ///< holds one indicator per page
    std::string CheckedImage = "ui_dot";         ///< the indicator of the page in view
    std::string UnCheckedImage = "ui_dot";       ///< the others
    float pageWidth = 760.0f;                    ///< reference px, > 0
    int childCount = 0;
    bool isDragging = false;
    std::vector<engine::Ref<engine::GameObject>> items;
    std::vector<engine::Ref<engine::UiImage>> dots;
    int ShowingItem = 0;
    int PreviousItem = -1;
    engine::Vec2 delta;
    engine::Vec2 lastPos;
    engine::Vec2 firstPos;
    /// The screen width the quarter-screen rule measures against, reference px.
    float screenWidth = 1280.0f;

    static void declare(engine::FieldTable<SliderView_Tamvore>& t);

    /// Makes a page for every game of the stored set that is not installed.
    void build();
    /// "Left" or "Right": one page on, wrapping around at either end.
    void Arrow(const std::string& arrowType);
    void ArrowLeft() { Arrow("Left"); }
    void ArrowRight() { Arrow("Right"); }
    /// Shows a page at once.
    void show(int page);
    /// The page linking to pkg; -1 when there is none.
    int page_of(const std::string& pkg) const;

    void update() override;
    void pointer_down(const engine::PointerEvent& e) override;
    void pointer_drag(const engine::PointerEvent& e) override;
    void pointer_up(const engine::PointerEvent& e) override;

private:
    void step(int by);
    void refresh_dots();
    float glide_ = 0.0f;  // the page in view's offset, easing back to 0
};

}  // namespace game
