/*
 * Checks the UI system as a whole: finding elements by path, clicking them from scripts, drawing
 * canvases and loading pages from scene data. Path tests compare the returned screen points with
 * element centres and read captured log lines for the warnings. Drawing tests bracket a pass with
 * the null renderer's begin_frame and end_frame and then inspect the recorded draws. The scene
 * data test stands apart from the fixture and builds its own world, registry and loader.
 */
#include "ui_fixture.h"

#include "engine/base/log.h"
#include "engine/scene/scene_loader.h"

namespace ui_test {
namespace {

// Both Back buttons have their own counter, so a test can tell which page received a click. The
// main page starts hidden, and the settings page is the later sibling.
class SystemTest : public UiTest {
protected:
    // Two pages with the same child names; only one is shown at a time.
    void SetUp() override {
        menu = canvas("MenuCanvas");
        main_page = box("MainPage", menu, {0, 0, 1280, 720});
        settings = box("SettingsPage", menu, {0, 0, 1280, 720});
        main_back = button("Back", main_page, {0, 0, 100, 100}, &main_clicks);
        back = button("Back", settings, {1100, 600, 100, 80}, &back_clicks);
        main_page->set_active(false);
    }

    GameObject* menu = nullptr;
    GameObject* main_page = nullptr;
    GameObject* settings = nullptr;
    Button* main_back = nullptr;
    Button* back = nullptr;
    int main_clicks = 0;
    int back_clicks = 0;
};

TEST_F(SystemTest, LocateFindsTheShownInteractableElementByPathSuffix) {
    // All four spellings mean the same button: a path may start at any ancestor, and slashes at
    // its ends do not count. The result is the centre of the element, 1100 + 50 by 600 + 40.
    for (const char* path : {"SettingsPage/Back", "MenuCanvas/SettingsPage/Back", "Back", "/SettingsPage/Back/"}) {
        const auto at = ui->locate(path);
        ASSERT_TRUE(at.has_value()) << path;
        EXPECT_EQ(*at, (Vec2{1150, 640})) << path;
    }
    EXPECT_FALSE(ui->locate("MainPage/Back")) << "hidden page";
    EXPECT_FALSE(ui->locate("Settings/Back")) << "names match whole";
    EXPECT_FALSE(ui->locate("SettingsPage")) << "not interactable itself";
    EXPECT_FALSE(ui->locate(""));
    back->set_interactable(false);
    EXPECT_FALSE(ui->locate("SettingsPage/Back"));
    back->set_interactable(true);
    // The centre would now be at x 1450, beyond the 1280 px wide screen.
    back->game_object().get_component<RectTransform>()->set_anchored_position({1400, 600});
    EXPECT_FALSE(ui->locate("SettingsPage/Back")) << "off screen";
    back->game_object().get_component<RectTransform>()->set_anchored_position({1100, 600});

    main_page->set_active(true);
    settings->set_active(false);
    // The same path gives another button once the pages swap, so a point found earlier should not
    // be reused after a page change.
    EXPECT_EQ(*ui->locate("Back"), (Vec2{50, 50})) << "the other page's button now";
}

TEST_F(SystemTest, APathMaySkipContainersButAnExactPathComesFirst) {
    // A card wraps a second Back inside the main page; the page is shown.
    GameObject* card = box("Card", main_page, {400, 300, 200, 200});
    int card_clicks = 0;
    // Its centre is 400 + 100 by 300 + 50, which is the (500, 350) expected below.
    button("Back", card, {0, 0, 200, 100}, &card_clicks);
    main_page->set_active(true);
    settings->set_active(false);

    EXPECT_EQ(*ui->locate("MainPage/Back"), (Vec2{50, 50})) << "the page's own Back matches exactly";
    EXPECT_EQ(*ui->locate("MainPage/Card/Back"), (Vec2{500, 350}));
    EXPECT_EQ(*ui->locate("MenuCanvas/Card/Back"), (Vec2{500, 350})) << "the page between may be skipped";
    // With the exact match hidden, the search falls back to a chain that may skip the card in
    // between.
    main_back->game_object().set_active(false);
    EXPECT_EQ(*ui->locate("MainPage/Back"), (Vec2{500, 350})) << "with no exact match, the card's Back";
    EXPECT_FALSE(ui->locate("Card/MainPage/Back")) << "the names still stand in order";
}

TEST_F(SystemTest, ClickByPathClicksLikeATapAndReportsWhetherItArrived) {
    // No frame is run by the test around this call: the click has been delivered by the time it
    // returns.
    EXPECT_TRUE(ui->click("SettingsPage/Back"));
    EXPECT_EQ(back_clicks, 1);
    EXPECT_FALSE(ui->click("MainPage/Back"));
    EXPECT_EQ(main_clicks, 0);

    // A later sibling of both pages that covers the whole screen. Its half transparent colour does
    // not let taps through.
    GameObject* veil = box("Veil", menu, {0, 0, 1280, 720});
    image(veil)->color = {0, 0, 0, 0.5f};
    EXPECT_TRUE(ui->locate("SettingsPage/Back").has_value()) << "covered, but shown";
    EXPECT_FALSE(ui->click("SettingsPage/Back")) << "the veil takes the tap";
    EXPECT_EQ(back_clicks, 1);
}

// locate_click returns the point to aim at and logs a line when the result may surprise the
// script's author. The second argument becomes the prefix of that line, so the message can be
// traced to its place in the script.
TEST_F(SystemTest, AScriptedClickSaysWhenItsPathFitsSeveralElementsOrSomethingCoversIt) {
    main_page->set_active(true);  // both pages' Back buttons are shown now
    GameObject* card = box("Card", settings, {400, 300, 200, 200});
    // The third Back. It makes a bare name ambiguous, while SettingsPage/Back still has one exact
    // chain.
    button("Back", card, {0, 0, 200, 100});
    struct Case {
        const char* path;
        const char* line;  // empty: nothing to say
    };
    // For an ambiguous path the matches are listed in hierarchy order and the first one is
    // clicked. MenuCanvas/Back has no exact chain at all, since both pages sit in between, so all
    // three buttons match by skipping containers.
    const Case cases[] = {
        {"SettingsPage/Back", ""},  // the exact chain wins over the card's Back
        {"SettingsPage/Card/Back", ""},
        {"Back",
         "frame 7: click 'Back' matches 3 shown elements (MenuCanvas/MainPage/Back, MenuCanvas/SettingsPage/Back, "
         "MenuCanvas/SettingsPage/Card/Back); clicking MenuCanvas/MainPage/Back"},
        {"MenuCanvas/Back",
         "frame 7: click 'MenuCanvas/Back' matches 3 shown elements"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew for each case, so the lines counted below belong to this path alone.
        log::Capture cap;
        EXPECT_TRUE(ui->locate_click(c.path, "frame 7").has_value());
        if (*c.line == '\0') {
            EXPECT_TRUE(cap.lines().empty()) << cap.lines().front();
        } else {
            ASSERT_EQ(cap.lines().size(), 1u);
            // rfind from position 0 tests for a prefix, so a case may give just the start of a
            // long message.
            EXPECT_EQ(cap.lines().front().rfind(c.line, 0), 0u) << cap.lines().front();
        }
    }

    // It spans (1000, 500) to (1280, 720) and so covers the button's centre at (1150, 640).
    GameObject* popup = box("RatePopup", menu, {1000, 500, 280, 220});
    image(popup);
    log::Capture cap;
    // The warning does not change the result: the point is the same one that plain locate gives.
    EXPECT_EQ(ui->locate_click("SettingsPage/Back", "frame 9"), ui->locate("SettingsPage/Back")) << "still aimed";
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_EQ(cap.lines().front(), "frame 9: click 'SettingsPage/Back' lands on MenuCanvas/RatePopup, which lies over "
                                   "MenuCanvas/SettingsPage/Back");
    cap.clear();
    // Placed inside the pop-up, it spans (1100, 600) to (1200, 700) on screen and is now what lies
    // under the aimed point.
    button("Close", popup, {100, 100, 100, 100});
    EXPECT_TRUE(ui->locate_click("SettingsPage/Back", "frame 9"));
    ASSERT_EQ(cap.lines().size(), 1u);
    EXPECT_NE(cap.lines().front().find("lands on MenuCanvas/RatePopup/Close,"), std::string::npos)
        << "the button that takes the tap is named: " << cap.lines().front();
}

TEST_F(SystemTest, CanvasesDrawInSortOrderThenHierarchyOrderSkippingHiddenParts) {
    // The draws are told apart by texture name below, so every image that matters here gets its
    // own, including the two that must not appear.
    for (const char* name : {"hud_bar", "hud_icon", "menu_bg", "menu_fg", "hidden", "disabled"}) {
        renderer.create_texture(Image(2, 2, {1, 1, 1, 1}), name);
    }
    GameObject* hud = canvas("Hud", 10);  // created after the menu canvas, drawn after it too
    GameObject* bar = box("Bar", hud, {0, 0, 1280, 80});
    image(bar, "hud_bar");
    image(box("Icon", bar, {10, 10, 60, 60}), "hud_icon");
    image(box("Bg", menu, {0, 0, 1280, 720}), "menu_bg");
    GameObject* fg = box("Fg", menu, {0, 0, 10, 10});
    image(fg, "menu_fg");
    // An inactive object and a disabled component are two separate ways to be skipped; both sit
    // under a visible parent, so their own state is what hides them.
    image(box("Hidden", fg, {0, 0, 5, 5}), "hidden")->game_object().set_active(false);
    image(box("Disabled", fg, {0, 0, 5, 5}), "disabled")->set_enabled(false);
    auto* title = box("Title", fg, {0, 0, 400, 100})->add_component<UiText>();
    title->text = "Settings";
    title->alignment = TextAnchor::BottomRight;
    // Changed after both canvases exist, so the order has to be worked out from current values
    // when drawing.
    menu->get_component<Canvas>()->sortOrder = 20;  // the menu now covers the HUD

    renderer.begin_frame({});
    world.frame(1.0 / 60.0);
    renderer.end_frame();
    std::vector<std::string> order;
    // The prefix keeps a text draw from being mistaken for an image with the same name.
    for (const DrawRecord& r : renderer.last_frame()) order.push_back(r.kind == DrawKind::Text ? "text:" + r.text : r.texture);
    // The pages' buttons draw plain rectangles (no texture name).
    const std::vector<std::string> expected{"hud_bar", "hud_icon", "", "menu_bg", "menu_fg", "text:Settings"};
    EXPECT_EQ(order, expected);
}

TEST_F(SystemTest, ImageAndTextFieldsReachTheRenderer) {
    GameObject* o = box("Timer", menu, {100, 100, 200, 100});
    auto* img = image(o);
    img->fillMethod = FillMethod::Radial360;
    img->fillAmount = 0.3f;
    img->fillClockwise = false;
    img->color = {1, 0, 0, 1};
    auto* group = o->add_component<CanvasGroup>();
    group->alpha = 0.5f;
    o->set_local_rotation({0, 0, 30});
    // Removes the other visible button, so the timer is the one draw left to inspect.
    settings->set_active(false);

    renderer.begin_frame({});
    // Drawing is called directly, without a world frame, so the fields must reach the renderer as
    // they were set.
    ui->render();
    renderer.end_frame();
    ASSERT_EQ(renderer.last_frame().size(), 1u);
    const DrawRecord& r = renderer.last_frame()[0];
    EXPECT_FLOAT_EQ(r.fill, 0.3f);
    EXPECT_FLOAT_EQ(r.rotation, 30.0f);
    EXPECT_EQ(r.tint, (Color{1, 0, 0, 0.5f})) << "group alpha multiplies";
    // The rect is reported unrotated; the 30 degrees travel separately in the rotation field.
    EXPECT_TRUE(RectNear(r.screen, {100, 100, 200, 100}));
}

TEST(UiSceneData, PagesLoadFromSceneDataWithNamedEnumsAndReferences) {
    World world;
    ComponentRegistry registry;
    register_ui_components(registry);
    Resources resources;
    SceneLoader loader(world, registry, resources);
    // The button names its graphic by object path, and enums are written as words. The label
    // stretches over its parent through its anchors and a zero size delta.
    const Json scene = Json::parse(R"({"format": 1, "objects": [
      {"name": "Menu", "components": [{"type": "Canvas", "sortOrder": 3}], "children": [
        {"name": "Play", "components": [
           {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
            "anchoredPosition": [20, -20], "sizeDelta": [200, 80]},
           {"type": "Image", "sprite": "ui_button", "fillMethod": "radial360", "color": "#ff8000"},
           {"type": "Button", "targetGraphic": "Menu/Play", "pressedScale": 0.9}],
         "children": [{"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "Play", "alignment": "topLeft", "bold": true}]}]}]}]})");
    LoadResult res = loader.build_scene(scene, "menu.json");
    ASSERT_TRUE(res.ok) << res.error;
    // Building does not wake the objects; the caller does that for the roots before using the
    // page.
    for (GameObject* r : res.roots) world.awaken(*r);
    GameObject* play = world.find("Play");
    ASSERT_NE(play, nullptr);
    // Anchor and pivot are both at the bottom left, so the bottom edge is 720 - 20 = 700 and the
    // top 700 - 80 = 620.
    EXPECT_TRUE(RectNear(ui_rect_of(*play), {20, 620, 200, 80})) << "bottom-left corner";
    EXPECT_EQ(play->get_component<UiImage>()->fillMethod, FillMethod::Radial360);
    EXPECT_EQ(play->get_component<Button>()->target_graphic(), play->get_component<UiImage>());
    EXPECT_EQ(play->find_child("Label")->get_component<UiText>()->alignment, TextAnchor::TopLeft);
    const auto* type = registry.find("Text");
    ASSERT_NE(type, nullptr);
    // Writing the component back out gives the enum's name, not its number, so dumped data can be
    // loaded again.
    EXPECT_EQ(ComponentRegistry::dump(*type, *play->find_child("Label")->get_component<UiText>())["alignment"], "topLeft");

    const Json bad = Json::parse(R"({"format": 1, "objects": [{"name": "X", "components": [
        {"type": "Image", "fillMethod": "diagonal"}]}]})");
    LoadResult fail = loader.build_scene(bad, "bad.json");
    EXPECT_FALSE(fail.ok);
    // An unknown enum name fails the load instead of falling back to a default, and the message
    // lists the accepted words.
    EXPECT_NE(fail.error.find("field 'fillMethod': expected one of horizontal, vertical, radial360"), std::string::npos)
        << fail.error;
}

}  // namespace
}  // namespace ui_test
