/*
 * Checks how pointer input finds its target and becomes button clicks. Some tests ask the UI
 * system directly what lies at a point; others feed touches through the fixture's frame helpers
 * and count the clicks that come out. The page built in SetUp is shared by all of them, and its
 * overlapping boxes decide what a given point should hit.
 */
#include "ui_fixture.h"

namespace ui_test {
namespace {

// The backdrop fills x 0 to 640, so a point such as (900, 500) lies on the canvas but over no
// graphic. The button spans (100, 100) to (300, 200).
class PointerTest : public UiTest {
protected:
    // Page: a backdrop image, a button on it with a label, and a hidden pop-up over both.
    void SetUp() override {
        menu = canvas("Menu");
        backdrop = box("Backdrop", menu, {0, 0, 640, 720});
        image(backdrop);
        play = button("Play", menu, {100, 100, 200, 100}, &clicks);
        GameObject* label = box("Label", &play->game_object(), {0, 0, 200, 100});
        label->add_component<UiText>()->text = "Play";
        // Created last, so among the menu's children it lies on top once it is shown.
        popup = box("Popup", menu, {50, 50, 400, 400});
        image(popup);
        popup->set_active(false);
    }

    GameObject* menu = nullptr;
    GameObject* backdrop = nullptr;
    GameObject* popup = nullptr;
    Button* play = nullptr;
    int clicks = 0;
};

TEST_F(PointerTest, TopmostElementTakesThePointerAcrossSiblingsCanvasesAndActivation) {
    const Vec2 on_play{150, 150};
    // pick returns the object that is hit, while handler_at returns the component that would react
    // to the press; the two differ over plain images.
    EXPECT_EQ(ui->pick(on_play), &play->game_object()) << "the label lets the pointer through to its button";
    EXPECT_EQ(ui->handler_at(on_play), play);
    EXPECT_EQ(ui->pick({500, 500}), backdrop);
    EXPECT_EQ(ui->handler_at({500, 500}), nullptr) << "a plain image is hit but works nothing";
    EXPECT_EQ(ui->pick({900, 500}), nullptr);

    popup->set_active(true);
    EXPECT_EQ(ui->pick(on_play), popup) << "a later sibling covers the button";
    EXPECT_EQ(ui->handler_at(on_play), nullptr);
    popup->get_component<UiImage>()->set_enabled(false);
    EXPECT_EQ(ui->handler_at(on_play), play) << "a disabled image is not hit";
    popup->get_component<UiImage>()->set_enabled(true);
    popup->get_component<UiImage>()->raycastTarget = false;
    EXPECT_EQ(ui->handler_at(on_play), play) << "a non-raycast image is not hit";
    popup->set_active(false);

    // A canvas with a higher sort order is on top even when created earlier or later.
    GameObject* hud = canvas("Hud", 5);
    GameObject* bar = box("Bar", hud, {0, 0, 1280, 200});
    image(bar);
    // The bar covers y 0 to 200 across the full width, so it lies over the button at (150, 150).
    EXPECT_EQ(ui->pick(on_play), bar);
    // Below the menu's order of 0, so the button is on top again although the HUD was created
    // later.
    hud->get_component<Canvas>()->sortOrder = -1;
    EXPECT_EQ(ui->pick(on_play), &play->game_object());
    hud->get_component<Canvas>()->set_enabled(false);
    // The point is inside the bar but right of the backdrop, so nothing on the menu can answer in
    // its place.
    EXPECT_EQ(ui->pick({900, 100}), nullptr) << "a disabled canvas is not hit";
}

TEST_F(PointerTest, PointerOverUiCountsRaycastGraphicsAndSelectablesOfActiveCanvases) {
    struct Case {
        const char* what;
        Vec2 p;
        bool over;
    };
    const Case cases[] = {
        {"button", {150, 150}, true},
        {"backdrop image", {500, 500}, true},
        {"empty space", {900, 500}, false},
    };
    for (const Case& c : cases) {
        // The pointer is placed without running a frame, so the answer has to come from the
        // current state of the UI.
        input->set_pointer(c.p);
        EXPECT_EQ(input->pointer_over_ui(), c.over) << c.what;
    }
    input->set_pointer({900, 500});
    GameObject* label_only = box("Caption", menu, {800, 400, 200, 200});
    label_only->add_component<UiText>()->text = "Score";
    EXPECT_FALSE(input->pointer_over_ui()) << "a label is not a raycast target by default";
    menu->set_active(false);
    input->set_pointer({150, 150});
    EXPECT_FALSE(input->pointer_over_ui()) << "a hidden canvas";
    menu->set_active(true);
    // The pointer still rests on the button here, so the change of answer comes from the group
    // alone.
    menu->add_component<CanvasGroup>()->blocksRaycasts = false;
    EXPECT_FALSE(input->pointer_over_ui()) << "a group that lets the pointer through";
}

TEST_F(PointerTest, ButtonClicksOnlyWhenReleasedOverItself) {
    const Vec2 in{150, 150};
    const Vec2 out{900, 500};
    press(in);
    EXPECT_TRUE(play->is_pressed());
    release(in);
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(play->is_pressed());

    press(in);
    drag(out);
    EXPECT_FALSE(play->is_pressed()) << "the pressed look follows the pointer";
    release(out);
    EXPECT_EQ(clicks, 1) << "released outside";

    press(out);
    drag(in);
    release(in);
    EXPECT_EQ(clicks, 1) << "pressed outside";

    press(in);
    drag(out);
    // The button ends at (300, 200), so this point is just inside. The press began on the button,
    // and returning to it before the release is enough for a click.
    drag({299, 199});  // back in, at the far corner
    release({299, 199});
    EXPECT_EQ(clicks, 2) << "left and came back";

    press(in);
    popup->set_active(true);  // a pop-up opened over the button while it was held
    // The pop-up spans (50, 50) to (450, 450) and takes the release, although the press began on
    // the button and the pointer never moved.
    release(in);
    EXPECT_EQ(clicks, 2);
}

TEST_F(PointerTest, TapInsideOneFrameClicksOnceAndPlaysTheClickSound) {
    int sounds = 0;
    // click_sound belongs to the class and outlives this test, while the lambda refers to a local
    // counter. It is therefore cleared at the end of the test; a later click would otherwise call
    // into a dead stack frame.
    Button::click_sound = [&] { ++sounds; };
    frame([](Input& in) {
        in.touch_began(0, {150, 150});
        in.touch_ended(0, {150, 150});
    });
    // Idle frames after the tap show that the click is not repeated once its input has gone by.
    frame();
    frame();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds, 1);

    // Released within the frame but the UI pass ran twice on that input: still one click.
    input->begin_frame();
    input->touch_began(1, {150, 150});
    ui->process_input();
    input->begin_frame();
    input->touch_ended(1, {150, 150});
    ui->process_input();
    // The second pass sees the same touch end again and must not count it as another click.
    ui->process_input();
    world.frame(1.0 / 60.0);
    frame();
    EXPECT_EQ(clicks, 2);

    // The UI pass missed the frame the tap began in: its end alone still clicks.
    input->begin_frame();
    input->touch_began(2, {150, 150});
    input->touch_ended(2, {150, 150});
    // A new input frame starts before any UI pass has run on the one that held the touch.
    input->begin_frame();
    ui->process_input();
    world.frame(1.0 / 60.0);
    EXPECT_EQ(clicks, 3);
    Button::click_sound = nullptr;
}

TEST_F(PointerTest, DisabledOrHiddenButtonsTakeNoClicksAndAHandlerMayHideItsPage) {
    play->set_interactable(false);
    tap({150, 150});
    EXPECT_EQ(clicks, 0);
    // sync brings the button's look up to date without a frame, so the tint can be read at once.
    play->sync();
    EXPECT_EQ(play->target_graphic()->state_tint(), play->disabledColor);
    play->set_interactable(true);

    menu->add_component<CanvasGroup>()->interactable = false;
    tap({150, 150});
    EXPECT_EQ(clicks, 0) << "a group can make its subtree inert";
    menu->get_component<CanvasGroup>()->interactable = true;

    // The click hides the button's own page and destroys the button.
    subs.push_back(play->onClick.subscribe([this] {
        menu->set_active(false);
        world.destroy(play->game_object());
    }));
    tap({150, 150});
    EXPECT_EQ(clicks, 1);
    // One more frame passes before the lookup, so the destroyed button has left the tree by then.
    frame();
    EXPECT_EQ(menu->find_child("Play"), nullptr);
}

TEST_F(PointerTest, PressedButtonIsDrawnSmallerButKeepsItsHitRect) {
    renderer.create_texture(Image(4, 4, {1, 1, 1, 1}), "ui_button");
    play->target_graphic()->sprite = "ui_button";
    auto* rt = play->game_object().get_component<RectTransform>();
    // The position moves along with the pivot: (200, 150) is the centre of the rect from (100,
    // 100) to (300, 200). With a top-left pivot the picture would shrink towards that corner
    // instead.
    rt->set_pivot({0.5f, 0.5f});  // same rect, pivot in the middle
    rt->set_anchored_position({200, 150});
    renderer.begin_frame({});
    press({101, 101});  // near the corner: the shrunk picture no longer covers this point
    renderer.end_frame();
    const DrawRecord* img = renderer.find_drawn(DrawKind::UiImage, "ui_button");
    ASSERT_NE(img, nullptr);
    // The width is 200 * 0.95 = 190 and the left edge 200 - 95 = 105; the height is 95 and the top
    // 150 - 47.5 = 102.5.
    EXPECT_TRUE(RectNear(img->screen, {105, 102.5f, 190, 95})) << "0.95 about the centre";
    EXPECT_EQ(img->tint, play->pressedColor);
    // Hit tests go by the unshrunk rect. Otherwise a press at the very edge would lose its own
    // button as soon as the picture shrank.
    EXPECT_TRUE(RectNear(play->rect(), {100, 100, 200, 100}));
    EXPECT_TRUE(play->is_pressed());
    release({101, 101});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace ui_test
